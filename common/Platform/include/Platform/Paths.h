#pragma once

#include <string>
#include <string_view>

namespace Vexa::Platform {

// The separator this system writes into paths it builds.
inline constexpr char pathSeparator = '/';

// Paths read back from presets and configuration files may have been written on Windows,
// so name parsing accepts both '/' and '\'.
bool isPathSeparator(char c);

// `folder` + separator (unless it already ends with one) + `name`. An empty folder gives `name`.
std::string joinPath(std::string_view folder, std::string_view name);

// `folder` with exactly one trailing separator kept or added; empty stays empty.
std::string withTrailingSeparator(std::string_view folder);

// The part after the last '/' or '\'.
std::string fileNameOf(std::string_view path);

// Everything up to (not including) the last '/' or '\'; empty when there is none.
std::string parentFolderOf(std::string_view path);

} // namespace Vexa::Platform
