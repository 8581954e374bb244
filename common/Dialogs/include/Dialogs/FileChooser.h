#pragma once

#include "Dialogs/DialogRequest.h"

#include <optional>
#include <string>
#include <vector>

namespace Vexa::Dialogs {

// Everything up to the last '/' or '\' of a path; empty when it has neither.
std::string folderOfPath(const std::string& path);

// The start folder of a file choice: the caller's folder, else the remembered one, else home.
std::string resolveStartFolder(const std::string& callerFolder, const std::optional<std::string>& remembered,
                               const std::string& homeFolder);

// The user's home folder ($HOME, else the password database); empty when there is none.
std::string homeFolder();

// The two filters: "<EXT> files (*.<ext>)" and "All Files (*.*)".
std::string extensionFilterLabel(const std::string& extension);

// Argument vectors of the system file choosers; every value is one argument, never a shell word.
std::vector<std::string> zenityArguments(const FileChoiceRequest& request);
std::vector<std::string> kdialogArguments(const FileChoiceRequest& request);

enum class FileChooserProgram { zenity, kdialog, none };

// kdialog on a KDE desktop when installed, else zenity, else kdialog, else none.
FileChooserProgram availableFileChooser();

// Runs the chooser and waits for the user. The chosen path, or nullopt when the program
// could not be run (the caller then asks for the path another way); empty when cancelled.
std::optional<std::string> runFileChooser(FileChooserProgram program, const FileChoiceRequest& request);

} // namespace Vexa::Dialogs
