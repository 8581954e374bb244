#pragma once

#include <chrono>
#include <ctime>

namespace Vexa::Platform {

// Local calendar time of `when`. Several threads log at once, so this never touches the C
// library's shared static result.
std::tm localTime(std::time_t when);

// The current local time with its millisecond part.
struct LocalInstant {
    std::tm calendar{};
    int milliseconds = 0;
};

LocalInstant localNow();
LocalInstant localInstantOf(std::chrono::system_clock::time_point when);

} // namespace Vexa::Platform
