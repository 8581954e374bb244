/*
 * Formats one log line: level tag, an optional local time stamp followed by ": ", the message and
 * a newline.
 */
#include "Log/LogLineFormat.h"

#include <cstdio>

namespace Vexa {

std::string formatLogTimeStamp(const Platform::LocalInstant& instant)
{
    const std::tm& t = instant.calendar;
    char text[64];
    // Milliseconds are padded to three digits, so 7 ms reads ".007".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, instant.milliseconds);
    return text;
}

std::string formatLogLine(std::string_view message, LogLevel level, const std::optional<std::string>& timeStamp)
{
    std::string line(logLevelTag(level));
    if (timeStamp) {
        line += *timeStamp;
        line += ": ";
    }
    line += message;
    line += '\n';
    return line;
}

} // namespace Vexa
