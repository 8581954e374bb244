/*
 * Creates a folder and any missing parents, and succeeds when the path ends up as a folder,
 * including one that already existed; otherwise it stores the system message, or "not a folder",
 * in error when one is given.
 */
#include "Platform/Folders.h"

#include <filesystem>
#include <system_error>

namespace Vexa::Platform {

bool createFolders(const std::string& path, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (!ec && std::filesystem::is_directory(path, ec))
        return true;
    if (error)
        *error = ec ? ec.message() : "not a folder";
    return false;
}

} // namespace Vexa::Platform
