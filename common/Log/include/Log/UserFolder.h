#pragma once

#include "Platform/UserDataFolder.h"

#include <string>
#include <string_view>

namespace Vexa {

// The per-version user folder (for example ~/.local/share/Vexa/Ondrelle15/) with its
// "presets", "log" and "config" folders created. A folder that cannot be created is traced
// ("Failed to create " + path) and the rest goes on.
//
// Returns empty when the session has no user data folder at all (no absolute XDG_DATA_HOME
// or HOME, as on some render nodes): the user log and user presets are then off, nothing is
// written beside the host's working directory, and standard error says so once per process.
std::string prepareUserFolder(std::string_view productName, int versionMajor, int versionMinor,
                              const Platform::EnvironmentLookup& environment = Platform::processEnvironment);

// Sub-folders of the user folder, each with a trailing separator.
std::string userLogFolder(const std::string& userFolder);
std::string userPresetFolder(const std::string& userFolder);
std::string userConfigFolder(const std::string& userFolder);

} // namespace Vexa
