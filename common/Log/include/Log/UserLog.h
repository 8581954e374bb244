#pragma once

#include "Log/LogLevel.h"
#include "Log/UserLogIdentity.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Vexa {

// The user log of this process: the file `userFolder`/log/<base>.log, where support finds what
// the plug-in did. One object per process, owned by the plug-in factory from the first load
// to unload; the free functions logMessage and logMessageWithValue write to the log it opened.
//
//   load:   userFolder = prepareUserFolder("Ondrelle", 1, 5);   // "" when the session has none
//           logger.open(userFolder, identity);
//   unload: logger.close();                                      // "Turning off the lights."
class UserLog {
public:
    UserLog() = default;
    ~UserLog();
    UserLog(const UserLog&) = delete;
    UserLog& operator=(const UserLog&) = delete;

    // Creates the log folder, archives the previous process's log, opens a fresh one, prunes
    // old archives to the newest ten and writes the header and "Logging start". An empty
    // `userFolder` (the session has none) leaves the log closed and writes nothing. False
    // when no log is open afterwards; a log that cannot be opened is reported on standard error.
    bool open(const std::string& userFolder, const UserLogIdentity& identity);

    // Ends the log with "Turning off the lights." and closes it. Later lines are dropped.
    void close();

    bool isOpen() const { return m_open; }
    const std::string& currentLogPath() const { return m_currentLogPath; }
    const UserLogIdentity& identity() const { return m_identity; }

    void logMessage(std::string_view message, LogLevel level = LogLevel::info, bool withTimeStamp = false) const;
    void logMessageWithValue(std::string_view message, std::int32_t value, LogLevel level = LogLevel::info,
                             bool withTimeStamp = false) const;

private:
    UserLogIdentity m_identity;
    std::string m_currentLogPath;
    bool m_open = false;
};

} // namespace Vexa
