/*
 * Opens the user log for a session: it archives the previous log under a time stamp, opens a fresh
 * file through the process-wide LogStream, prunes old archives and writes the header. close writes
 * a farewell line and closes that shared stream, after which the forwarding methods write nothing.
 */
#include "Log/UserLog.h"

#include "Log/LogArchives.h"
#include "Log/LogFileNames.h"
#include "Log/LogHeader.h"
#include "Log/LogMessage.h"
#include "Log/LogStream.h"
#include "Log/UserFolder.h"
#include "Platform/Folders.h"
#include "Platform/LocalTime.h"
#include "Platform/Paths.h"
#include "Platform/SystemInfo.h"

#include <chrono>
#include <cstdio>

namespace Vexa {

UserLog::~UserLog()
{
    close();
}

bool UserLog::open(const std::string& userFolder, const UserLogIdentity& identity)
{
    // A log still open from an earlier call is closed first, so it gets its farewell line before
    // its file is archived.
    close();
    m_identity = identity;
    m_currentLogPath.clear();
    if (userFolder.empty())
        return false;

    const std::string logFolder = userLogFolder(userFolder);
    Platform::createFolders(logFolder);
    const std::string baseName = logBaseName(identity);
    const auto now = std::chrono::system_clock::now();
    // Archived before opening, since opening the current path starts a new file there; the same
    // `now` later dates the header.
    archivePreviousLog(logFolder, baseName, now);

    const std::string path = Platform::joinPath(logFolder, currentLogFileName(baseName));
    std::string error;
    if (!LogStream::process().open(path, &error)) {
        // The log itself is unavailable, so the failure goes to standard error.
        std::fprintf(stderr, "%s: cannot open the user log %s: %s\n", identity.productName.c_str(), path.c_str(),
                     error.c_str());
        return false;
    }
    m_currentLogPath = path;
    m_open = true;

    pruneLogArchives(logFolder, baseName);
    LogStream::process().write(
        formatLogHeader(identity, Platform::localInstantOf(now).calendar, Platform::currentSystemInfo()));
    Vexa::logMessage("Logging start");
    return true;
}

void UserLog::close()
{
    if (!m_open)
        return;
    Vexa::logMessage("Turning off the lights.");
    // The stream is shared by the whole process, so this closes it for every writer.
    LogStream::process().close();
    m_open = false;
}

void UserLog::logMessage(std::string_view message, LogLevel level, bool withTimeStamp) const
{
    Vexa::logMessage(message, level, withTimeStamp);
}

void UserLog::logMessageWithValue(std::string_view message, std::int32_t value, LogLevel level,
                                  bool withTimeStamp) const
{
    Vexa::logMessageWithValue(message, value, level, withTimeStamp);
}

} // namespace Vexa
