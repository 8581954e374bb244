#pragma once

#include <string>
#include <string_view>

namespace Vexa::Platform {

// The system keeps 15 characters of a thread's name; longer names are cut, not refused.
inline constexpr std::size_t maxThreadNameLength = 15;

// Names the calling thread for debuggers and `top -H`. True when the system took the name.
bool setCurrentThreadDescription(std::string_view name);

// The calling thread's name as the system reports it; empty when it cannot be read.
std::string currentThreadDescription();

} // namespace Vexa::Platform
