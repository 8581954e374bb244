#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Vexa::Platform {

// Reads one environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment.
std::optional<std::string> processEnvironment(std::string_view name);

// The folder where per-user application data lives: $XDG_DATA_HOME, or $HOME/.local/share
// when that is unset, empty or relative (relative values are ignored, as the XDG rules say).
// nullopt when neither gives an absolute folder: a render node running without a home must
// not scatter files into whatever its working directory happens to be.
std::optional<std::string> userDataBase(const EnvironmentLookup& environment = processEnvironment);

// The per-version user folder of a product: base + "/Vexa/" + product + major + minor + "/",
// for example ~/.local/share/Vexa/Ondrelle15/. Always ends with a separator.
std::optional<std::string> userDataFolder(std::string_view productName, int versionMajor, int versionMinor,
                                          const EnvironmentLookup& environment = processEnvironment);

} // namespace Vexa::Platform
