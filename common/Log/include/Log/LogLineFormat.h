#pragma once

#include "Log/LogLevel.h"
#include "Platform/LocalTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vexa {

// "%Y-%m-%d %H:%M:%S" then "." and three digits of milliseconds.
std::string formatLogTimeStamp(const Platform::LocalInstant& instant);

// One whole log line with its newline: tag, then the time stamp and ": " when there is one,
// then the message.
std::string formatLogLine(std::string_view message, LogLevel level, const std::optional<std::string>& timeStamp);

} // namespace Vexa
