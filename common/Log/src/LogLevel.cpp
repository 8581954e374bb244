#include "Log/LogLevel.h"

namespace Vexa {

// Gives the tag that opens each line; info, and any value outside the enum, fall through to
// "[info] ".
std::string_view logLevelTag(LogLevel level)
{
    switch (level) {
    case LogLevel::warning:
        return "[warning] ";
    case LogLevel::error:
        return "[error] ";
    case LogLevel::info:
        break;
    }
    return "[info] ";
}

} // namespace Vexa
