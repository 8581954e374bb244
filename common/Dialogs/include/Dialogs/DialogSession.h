#pragma once

#include <string>

// The dialogs' part of the plug-in's life: the remembered folders and the icon are read while
// the plug-in describes itself; the dialog thread starts with the first window and is joined
// at unload.

namespace Vexa::Dialogs {

// Reads `userFolder`/config/dialog_paths.conf; later successful choices write it back whole.
// An empty user folder (the session has none) keeps folders for this process only.
void loadRememberedFolders(const std::string& userFolder);

// Reads the icon file into memory; it is decoded on the dialog thread when first drawn. A
// missing or unreadable file is logged when a dialog first needs it, and dialogs show without it.
void loadDialogIcon(const std::string& iconPath);

// Closes an open dialog with its neutral result, destroys the window and joins the dialog
// thread. The next dialog starts a new one. Safe to call when none was started.
void shutdownDialogHost();

} // namespace Vexa::Dialogs
