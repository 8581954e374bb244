/*
 * Helpers that work on path strings alone, reading both '/' and '\\' as separators and inserting
 * pathSeparator when joining. They never touch the filesystem.
 */
#include "Platform/Paths.h"

namespace Vexa::Platform {

namespace {

std::string_view::size_type lastSeparator(std::string_view path)
{
    return path.find_last_of("/\\");
}

} // namespace

bool isPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    // An empty folder yields the bare name, not a name rooted at a separator.
    if (folder.empty())
        return std::string(name);
    std::string result(folder);
    if (!isPathSeparator(result.back()))
        result += pathSeparator;
    result += name;
    return result;
}

std::string withTrailingSeparator(std::string_view folder)
{
    if (folder.empty() || isPathSeparator(folder.back()))
        return std::string(folder);
    return std::string(folder) + pathSeparator;
}

std::string fileNameOf(std::string_view path)
{
    const auto separator = lastSeparator(path);
    // For example, "a/b\\c.txt" gives "c.txt", and a path ending in a separator gives "".
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string parentFolderOf(std::string_view path)
{
    const auto separator = lastSeparator(path);
    // For example, both "/x" and "x" give an empty parent.
    return separator == std::string_view::npos ? std::string() : std::string(path.substr(0, separator));
}

} // namespace Vexa::Platform
