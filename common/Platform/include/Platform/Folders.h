#pragma once

#include <string>

namespace Vexa::Platform {

// Creates `path` and any missing parents. True when the folder exists afterwards.
// On failure `error` (when given) receives the system's reason.
bool createFolders(const std::string& path, std::string* error = nullptr);

} // namespace Vexa::Platform
