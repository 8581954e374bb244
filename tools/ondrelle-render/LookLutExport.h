#pragma once

#include "EffectSession.h"

#include <iterator>
#include <optional>
#include <string>

namespace Vexa::Render {

// The LUT sizes the plug-in offers, in the order of its "lutExport_lutSizeList" choice.
inline constexpr int kLutSizes[] = {17, 32, 33, 65, 128};

// The option index of a LUT size; nothing for a size the plug-in does not offer. Inline: the
// command-line parser uses it without the rest of the export.
inline std::optional<int> lutSizeOption(int size) {
  for (int i = 0; i < static_cast<int>(std::size(kLutSizes)); ++i)
    if (kLutSizes[i] == size) return i;
  return std::nullopt;
}

// Bakes the session's look into `path` (.cube, or CLF for a ".clf" name) as the plug-in's export
// button does, answering its file choice with `path` and its message with OK through the
// dialogs' script. `size` picks the lattice first. Throws a plug-in error when no new file
// appears at `path` (the plug-in's message and the user log say why); a file already there is
// then left as it was.
void exportLookLut(IEffectSession& session, const std::string& path, std::optional<int> size);

}  // namespace Vexa::Render
