#pragma once
// The renderer's look presets: --preset, --drt, --list-presets and --export-preset, carried out
// through the plug-in's own preset parameters, as a colourist's choices would be.

#include "EffectSession.h"
#include "Options.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Vexa::Render {

// A preset given as a file becomes the instance's look preset from the start (with the DRT
// flavour), as when a host opens a project: the plug-in loads it while it is created.
std::vector<std::pair<std::string, std::string>> presetRestoredTexts(const RenderOptions& options);

// Chooses the DRT flavour and the preset by name, then checks that the plug-in took the preset.
// A refused preset is a plug-in error carrying the plug-in's own message; an unknown name or
// flavour is a usage error.
void applyPresetOptions(const RenderOptions& options, IEffectSession& session);

// One line per preset the plug-in offers: the name to give --preset, a tab, the file.
void listPresets(IEffectSession& session, std::ostream& out);

// Presses the plug-in's export button and answers its file choice with the given path.
void exportPresetTo(const std::string& path, IEffectSession& session);

}  // namespace Vexa::Render
