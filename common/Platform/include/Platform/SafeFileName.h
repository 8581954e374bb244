#pragma once

#include <string>
#include <string_view>

namespace Vexa::Platform {

// Names supplied by a host (its name, its process role) end up inside file names. Only
// [A-Za-z0-9._-] survives; every other byte, including each byte of a multi-byte UTF-8
// character, becomes '_'. The result has no separator, so it cannot leave its folder, but it
// is meant to be part of a name: on its own "", "." or ".." would still not name a file.
std::string safeFileName(std::string_view name);

} // namespace Vexa::Platform
