#pragma once

#include <string>
#include <string_view>

namespace Vexa::Platform {

// Names supplied by a host (its name, its process role) end up inside file names. Only
// [A-Za-z0-9._-] survives; every other byte, including each byte of a multi-byte UTF-8
// character, becomes '_'. A result that would be empty or made only of dots (".", "..")
// would name a folder rather than a file, so it is turned into underscores as well.
std::string safeFileName(std::string_view name);

} // namespace Vexa::Platform
