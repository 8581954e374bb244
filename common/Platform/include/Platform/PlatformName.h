#pragma once

#include <string>

namespace Vexa::Platform {

// The name written into preset headers for the system a preset was made on: "linux" here,
// "win32" on Windows.
std::string platformName();

} // namespace Vexa::Platform
