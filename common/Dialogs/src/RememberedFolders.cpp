/*
 * Remembers, per dialog id, the last folder a file choice used and saves the map as id=folder
 * lines. RememberedFolders parses and serializes that text and refuses ids or folders that would
 * break the line format. One process-wide ProcessFolders instance holds the map and its file name
 * under a single mutex. loadRememberedFolders sets the file; until it runs, or when the user
 * folder is empty, folders live in memory only. Each accepted store rewrites the whole file
 * atomically.
 */
#include "Dialogs/RememberedFolders.h"

#include "Dialogs/DialogSession.h"
#include "Log/LogMessage.h"
#include "Platform/AtomicFile.h"
#include "Platform/Paths.h"

#include <fstream>
#include <mutex>
#include <sstream>

namespace Vexa::Dialogs {

namespace {

constexpr const char* configFolderName = "config";
constexpr const char* fileName = "dialog_paths.conf";

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The process's folders and where they are saved. Never destroyed: a dialog may still be
// finishing while the host exits.
struct ProcessFolders {
    std::mutex mutex;
    RememberedFolders folders;
    // Set only by loadRememberedFolders; rememberFolder reads it under the mutex.
    std::string file; // empty: remembered for this process only
};

ProcessFolders& processFolders()
{
    static ProcessFolders* const folders = new ProcessFolders;
    return *folders;
}

} // namespace

void RememberedFolders::parse(std::string_view text)
{
    // Cleared first, so loading replaces the map rather than merging into it.
    m_folders.clear();
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        // Lines without '=' or with an empty id are skipped. The split is at the first '=', so
        // "a=b=c" stores "b=c" under "a", and a later line for the same id wins.
        if (equals == std::string_view::npos || equals == 0)
            continue;
        m_folders[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }
}

std::string RememberedFolders::serialize() const
{
    std::string text;
    for (const auto& [id, folder] : m_folders)
        text += id + "=" + folder + "\n";
    return text;
}

std::optional<std::string> RememberedFolders::find(const std::string& dialogId) const
{
    const auto found = m_folders.find(dialogId);
    // A stored but empty folder counts as nothing remembered.
    if (found == m_folders.end() || found->second.empty())
        return std::nullopt;
    return found->second;
}

bool RememberedFolders::store(const std::string& dialogId, const std::string& folder)
{
    // These refusals keep serialize and parse in step: an '=' in the id would move the split, and
    // a line break would cut the entry into two lines.
    if (dialogId.empty() || dialogId.find('=') != std::string::npos || hasLineBreak(dialogId) ||
        hasLineBreak(folder))
        return false;
    m_folders[dialogId] = folder;
    return true;
}

std::string rememberedFoldersFile(const std::string& userFolder)
{
    if (userFolder.empty())
        return {};
    return Platform::joinPath(Platform::joinPath(userFolder, configFolderName), fileName);
}

void loadRememberedFolders(const std::string& userFolder)
{
    ProcessFolders& process = processFolders();
    const std::string file = rememberedFoldersFile(userFolder);
    std::string text;
    // A missing or unreadable file gives empty text, so the map starts empty.
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        text = contents.str();
    }
    // The file is read before the lock is taken; the lock covers only swapping in the new file
    // name and contents.
    const std::lock_guard lock(process.mutex);
    process.file = file;
    process.folders.parse(text);
}

std::optional<std::string> rememberedFolder(const std::string& dialogId)
{
    ProcessFolders& process = processFolders();
    const std::lock_guard lock(process.mutex);
    return process.folders.find(dialogId);
}

bool rememberFolder(const std::string& dialogId, const std::string& folder)
{
    ProcessFolders& process = processFolders();
    // Held while writing, so two choices finishing together cannot save an older map last.
    const std::lock_guard lock(process.mutex);
    // A refused entry changes neither the map nor the file.
    if (!process.folders.store(dialogId, folder))
        return false;
    if (process.file.empty())
        return true;
    std::string error;
    if (!Platform::writeFileAtomically(process.file, process.folders.serialize(), error)) {
        logMessage("Could not save the remembered dialog folders to " + process.file + ": " + error,
                   LogLevel::warning);
        // The new folder stays in memory even though saving it failed.
        return false;
    }
    return true;
}

} // namespace Vexa::Dialogs
