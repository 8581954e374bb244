#pragma once
// A run without a user answers the plug-in's file choices the way the dialogs take scripted
// answers: from the file named by ONDRELLE_DIALOG_SCRIPT.

#include "EffectSession.h"

#include <string>

namespace Vexa::Render {

// Presses `button` with its file choice answered by `path` (and a confirmation closed with
// "ok"), then tells whether a new file stands at `path`. The plug-in renames a complete file
// into place, so a written file always has a new identity, even within the same second.
bool pressAnsweringFileChoice(IEffectSession& session, const std::string& button, const std::string& path);

}  // namespace Vexa::Render
