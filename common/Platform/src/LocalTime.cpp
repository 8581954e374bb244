/*
 * Splits a system clock time into local calendar fields and a milliseconds part, using localtime_r
 * so threads never share a result buffer.
 */
#include "Platform/LocalTime.h"

namespace Vexa::Platform {

std::tm localTime(std::time_t when)
{
    std::tm calendar{};
    localtime_r(&when, &calendar);
    return calendar;
}

LocalInstant localInstantOf(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto seconds = time_point_cast<std::chrono::seconds>(when);
    // Before 1970 the cast rounds towards zero; step back so the milliseconds stay positive.
    const auto wholeSeconds = seconds > when ? seconds - std::chrono::seconds(1) : seconds;
    LocalInstant instant;
    instant.calendar = localTime(system_clock::to_time_t(wholeSeconds));
    instant.milliseconds = static_cast<int>(duration_cast<milliseconds>(when - wholeSeconds).count());
    return instant;
}

LocalInstant localNow()
{
    return localInstantOf(std::chrono::system_clock::now());
}

} // namespace Vexa::Platform
