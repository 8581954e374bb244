/*
 * Works out the per-user data folder: XDG_DATA_HOME when it is an absolute path, otherwise HOME
 * followed by .local/share. Both variables are read through a lookup that the caller passes in,
 * and empty or relative values count as unset.
 */
#include "Platform/UserDataFolder.h"

#include "Platform/Paths.h"

#include <cstdlib>

namespace Vexa::Platform {

namespace {

std::optional<std::string> absoluteFolder(const std::optional<std::string>& value)
{
    if (!value || value->empty() || value->front() != '/')
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> processEnvironment(std::string_view name)
{
    // getenv needs a null-terminated name, so the view is copied into a string first.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::optional<std::string> userDataBase(const EnvironmentLookup& environment)
{
    if (auto xdg = absoluteFolder(environment("XDG_DATA_HOME")))
        return xdg;
    if (auto home = absoluteFolder(environment("HOME")))
        return joinPath(joinPath(*home, ".local"), "share");
    return std::nullopt;
}

std::optional<std::string> userDataFolder(std::string_view productName, int versionMajor, int versionMinor,
                                          const EnvironmentLookup& environment)
{
    const auto base = userDataBase(environment);
    if (!base)
        return std::nullopt;
    // For example, product "App" with version 2, 1 gives "App21", and the result ends in a
    // separator, as in "/home/u/.local/share/Vexa/App21/".
    const std::string folderName =
        std::string(productName) + std::to_string(versionMajor) + std::to_string(versionMinor);
    return withTrailingSeparator(joinPath(joinPath(*base, "Vexa"), folderName));
}

} // namespace Vexa::Platform
