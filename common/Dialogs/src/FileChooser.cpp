/*
 * Builds and runs an external file chooser, zenity or kdialog, and supplies the folder helpers the
 * dialog code uses around it. availableFileChooser picks the program, the two argument builders
 * turn a FileChoiceRequest into an argument vector with an extension filter plus an all-files
 * filter, and runFileChooser runs it and reads the chosen path from its output. resolveStartFolder
 * and homeFolder pick where a choice starts, and folderOfPath cuts a chosen path back to its
 * folder for remembering.
 */
#include "Dialogs/FileChooser.h"

#include "Log/LogMessage.h"
#include "Platform/ChildProcess.h"
#include "Platform/UserDataFolder.h"

#include <algorithm>
#include <cctype>

#include <pwd.h>
#include <unistd.h>

namespace Vexa::Dialogs {

namespace {

constexpr const char* allFilesLabel = "All Files (*.*)";
// Linux names need no dot, so "all files" is every name.
constexpr const char* allFilesPattern = "*";

// Extensions come from the plug-in; anything but letters and digits would garble a filter.
std::string filterExtension(const std::string& extension)
{
    // Drops every character that is not a letter or digit: ".tar.gz" becomes "targz", labelled
    // "TARGZ files (*.targz)".
    std::string kept;
    std::copy_if(extension.begin(), extension.end(), std::back_inserter(kept),
                 [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    return kept;
}

std::string upperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// A default name is a name, never a path into another folder.
std::string finalComponent(const std::string& name)
{
    // Both slash kinds count: "../x/a.txt" gives "a.txt" and "a\\b" gives "b".
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string initialSelection(const FileChoiceRequest& request)
{
    std::string folder = request.startFolder;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    // An open choice gets just the folder with its trailing slash; a save choice also gets the
    // default name.
    return request.kind == FileChoiceKind::save ? folder + finalComponent(request.defaultFileName) : folder;
}

std::string trimLineEnd(std::string text)
{
    // Strips every trailing CR and LF, not just one.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

bool desktopIsKde()
{
    const auto desktop = Platform::processEnvironment("XDG_CURRENT_DESKTOP");
    // A substring test, so a colon-separated desktop list that contains KDE also counts.
    return desktop && desktop->find("KDE") != std::string::npos;
}

} // namespace

std::string folderOfPath(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    // "/home/a/x.txt" gives "/home/a"; a bare "x.txt" and a root-level "/x.txt" both give an empty
    // folder.
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string resolveStartFolder(const std::string& callerFolder, const std::optional<std::string>& remembered,
                               const std::string& homeFolder)
{
    if (!callerFolder.empty())
        return callerFolder;
    // An empty remembered folder is skipped just like a missing one.
    if (remembered && !remembered->empty())
        return *remembered;
    return homeFolder;
}

std::string homeFolder()
{
    const auto home = Platform::processEnvironment("HOME");
    // HOME is used only when absolute; otherwise the password entry of the effective user is read
    // with the reentrant call.
    if (home && !home->empty() && home->front() == '/')
        return *home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    // Empty when neither source gives an absolute folder, including when the entry does not fit
    // the buffer.
    return {};
}

std::string extensionFilterLabel(const std::string& extension)
{
    const std::string kept = filterExtension(extension);
    return upperCase(kept) + " files (*." + kept + ")";
}

std::vector<std::string> zenityArguments(const FileChoiceRequest& request)
{
    const std::string pattern = "*." + filterExtension(request.extension);
    std::vector<std::string> arguments{"zenity", "--file-selection", "--title=" + request.title};
    if (request.kind == FileChoiceKind::save) {
        arguments.push_back("--save");
        arguments.push_back("--confirm-overwrite");
    }
    arguments.push_back("--filename=" + initialSelection(request));
    // zenity expects each filter as "label | pattern".
    arguments.push_back("--file-filter=" + extensionFilterLabel(request.extension) + " | " + pattern);
    arguments.push_back(std::string("--file-filter=") + allFilesLabel + " | " + allFilesPattern);
    return arguments;
}

std::vector<std::string> kdialogArguments(const FileChoiceRequest& request)
{
    const std::string pattern = "*." + filterExtension(request.extension);
    // kdialog takes all filters in one argument, one "pattern|label" entry per line.
    const std::string filters = pattern + "|" + extensionFilterLabel(request.extension) + "\n" + allFilesPattern +
                                "|" + allFilesLabel;
    return {"kdialog",
            "--title",
            request.title,
            request.kind == FileChoiceKind::save ? "--getsavefilename" : "--getopenfilename",
            initialSelection(request),
            filters};
}

FileChooserProgram availableFileChooser()
{
    const bool zenity = Platform::programOnPath("zenity");
    const bool kdialog = Platform::programOnPath("kdialog");
    // kdialog wins on a KDE desktop or when zenity is missing; with both installed on any other
    // desktop zenity is used.
    if (kdialog && (desktopIsKde() || !zenity))
        return FileChooserProgram::kdialog;
    return zenity ? FileChooserProgram::zenity : FileChooserProgram::none;
}

std::optional<std::string> runFileChooser(FileChooserProgram program, const FileChoiceRequest& request)
{
    if (program == FileChooserProgram::none)
        return std::nullopt;
    const auto arguments = program == FileChooserProgram::zenity ? zenityArguments(request) : kdialogArguments(request);
    std::string output;
    const auto status = Platform::runCapturingOutput(arguments, output);
    // nullopt means the program could not be run at all, which lets the caller fall back to the
    // typed-path box.
    if (!status)
        return std::nullopt;
    // 1 is the user's Cancel; anything else but 0 is the chooser's own failure, which the user
    // saw nothing of, so it is logged.
    if (*status != 0) {
        if (*status != 1)
            logMessageWithValue("The file chooser " + arguments.front() + " failed with exit status ", *status,
                                LogLevel::warning);
        return std::string();
    }
    const std::string path = trimLineEnd(output);
    // An empty or relative output gives an empty string, treated the same as Cancel.
    return !path.empty() && path.front() == '/' ? path : std::string();
}

} // namespace Vexa::Dialogs
