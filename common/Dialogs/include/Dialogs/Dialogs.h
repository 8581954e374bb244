#pragma once

// The plug-in's modal dialogs: messages, questions, a line of text, file choices and opening
// folders or links. Every call blocks its caller until the dialog closes, and returns its
// neutral result at once (no text, answer false, empty path) where no dialog may be shown:
// no display, a background host, a render thread, another dialog already open (in this
// process or another of the user's), or a window that cannot be created. A dialog that is not
// shown writes its title and message to the user log at its type's level.

#include <cstdint>
#include <string>

namespace Vexa::imguiUI {

enum DialogType : std::int32_t { information = 0, warning = 1, error = 2 };

void showInfoMessage(const std::string& title, const std::string& message, std::int32_t type,
                     const std::string& buttonLabel = "OK");
void showInfoMessageWithHelpMail(const std::string& title, const std::string& message, std::int32_t type,
                                 const std::string& buttonLabel = "OK", std::int32_t width = 0);
void showInfoMessageWithURL(const std::string& title, const std::string& message, const std::string& url,
                            const std::string& urlLabel, std::int32_t type, const std::string& buttonLabel = "OK",
                            std::int32_t width = 0);
// True for yes.
bool showYesNoMessage(const std::string& title, const std::string& message, std::int32_t type,
                      const std::string& yesLabel = "Yes", const std::string& noLabel = "No");
// The entered text; empty on cancel.
std::string showInputBox(const std::string& title, const std::string& message, const std::string& initialText);

// Shows a message without waiting for it to close, for callers that hold locks other threads
// need or run on render threads (the fatal GPU message, the image-size limit). Where no window
// can be shown, or another dialog is open, nothing is shown and nothing more is logged: these
// callers have written the text to the user log themselves. The same happens to any message
// shown from a render thread.
void postInfoMessage(const std::string& title, const std::string& message, std::int32_t type);

} // namespace Vexa::imguiUI

namespace Vexa::Dialogs {

// Dialog identifiers whose last folder is remembered across runs.
inline constexpr const char* lutExportDialogId = "DialogID_LUTExport";
inline constexpr const char* presetImportExportDialogId = "DialogID_PresetImportExport";

// The chosen path, or empty when cancelled (nothing is remembered then). `extension` without
// the dot ("cube", "xml"); an empty `startFolder` uses the remembered folder, then the home folder.
std::string openFileDialog(const std::string& dialogId, const std::string& title, const std::string& extension,
                           const std::string& startFolder = "");
std::string saveFileDialog(const std::string& dialogId, const std::string& title, const std::string& extension,
                           const std::string& defaultFileName, const std::string& startFolder = "");

// Opens an existing folder in the file browser; true on success.
bool openInFileBrowser(const std::string& path);

} // namespace Vexa::Dialogs
