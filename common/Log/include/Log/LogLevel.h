#pragma once

#include <cstdint>
#include <string_view>

namespace Vexa {

enum class LogLevel : std::int32_t {
    info = 0,
    warning = 1,
    error = 2,
};

// "[info] ", "[warning] " or "[error] "; a value outside the three reads as information.
std::string_view logLevelTag(LogLevel level);

} // namespace Vexa
