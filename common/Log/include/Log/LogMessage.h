#pragma once

#include "Log/LogLevel.h"

#include <cstdint>
#include <string_view>

namespace Vexa {

// Writes one line to the user log: the level tag, the local time stamp with milliseconds and
// ": " when `withTimeStamp` is set, then the message. Safe from any thread; dropped while no
// log is open.
void logMessage(std::string_view message, LogLevel level = LogLevel::info, bool withTimeStamp = false);

// The same with the decimal value appended right after the message.
void logMessageWithValue(std::string_view message, std::int32_t value, LogLevel level = LogLevel::info,
                         bool withTimeStamp = false);

} // namespace Vexa
