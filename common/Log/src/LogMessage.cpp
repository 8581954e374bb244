/*
 * Formats lines and appends them to the process-wide LogStream; while that stream is closed, each
 * call returns without formatting anything.
 */
#include "Log/LogMessage.h"

#include "Log/LogLineFormat.h"
#include "Log/LogStream.h"
#include "Platform/NumberText.h"

#include <optional>
#include <string>

namespace Vexa {

void logMessage(std::string_view message, LogLevel level, bool withTimeStamp)
{
    LogStream& stream = LogStream::process();
    if (!stream.isOpen())
        return;
    std::optional<std::string> timeStamp;
    if (withTimeStamp)
        timeStamp = formatLogTimeStamp(Platform::localNow());
    stream.write(formatLogLine(message, level, timeStamp));
}

void logMessageWithValue(std::string_view message, std::int32_t value, LogLevel level, bool withTimeStamp)
{
    // Checked here too so the number is not formatted for a closed log; the value follows the
    // message with no separator.
    if (!LogStream::process().isOpen())
        return;
    logMessage(std::string(message) + Platform::formatNumber(std::int64_t{value}), level, withTimeStamp);
}

} // namespace Vexa
