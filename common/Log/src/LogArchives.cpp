#include "Log/LogArchives.h"

#include "Log/LogFileNames.h"
#include "Log/LogMessage.h"
#include "Platform/LocalTime.h"
#include "Platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vexa {

namespace {

// Seconds tried after `now` when the archive names are taken.
constexpr int archiveNameAttempts = 60;

// rename() would silently replace an archive of the same name; refuse instead.
bool renameWithoutReplacing(const std::string& from, const std::string& to, bool& targetExists)
{
    targetExists = false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) {
        targetExists = true;
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without no-replace renames: check first (a narrow race is acceptable here).
    std::error_code ec;
    if (std::filesystem::exists(to, ec)) {
        targetExists = true;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

std::string archivePreviousLog(const std::string& logFolder, const std::string& baseName,
                               std::chrono::system_clock::time_point now)
{
    const std::string current = Platform::joinPath(logFolder, currentLogFileName(baseName));
    // Only a log this plug-in wrote: a link planted at the path is not moved into the archive
    // names, and opening the new log refuses it.
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    for (int second = 0; second < archiveNameAttempts; ++second) {
        const auto when = now + std::chrono::seconds(second);
        const std::string stamp = logArchiveStamp(Platform::localInstantOf(when).calendar);
        const std::string archive = Platform::joinPath(logFolder, archivedLogFileName(baseName, stamp));
        bool taken = false;
        if (renameWithoutReplacing(current, archive, taken))
            return archive;
        if (!taken)
            break;
    }
    return {};
}

void pruneLogArchives(const std::string& logFolder, const std::string& baseName, std::size_t keep)
{
    struct Archive {
        std::string stamp;
        std::filesystem::path path;
    };
    std::vector<Archive> archives;
    try {
        for (const auto& entry : std::filesystem::directory_iterator(logFolder)) {
            if (auto stamp = archivedLogStamp(entry.path().filename().string(), baseName))
                archives.push_back({std::move(*stamp), entry.path()});
        }
    } catch (const std::exception& e) {
        logMessage(std::string("Looking for old log files routine failed with error: ") + e.what(), LogLevel::error);
        return;
    }
    if (archives.size() <= keep)
        return;
    std::sort(archives.begin(), archives.end(), [](const Archive& a, const Archive& b) { return a.stamp > b.stamp; });
    for (std::size_t i = keep; i < archives.size(); ++i) {
        // An archive already gone (another process of the same host pruned first) is no failure.
        std::error_code ec;
        std::filesystem::remove(archives[i].path, ec);
        if (ec)
            logMessage("Failed to delete old log files", LogLevel::error);
    }
}

} // namespace Vexa
