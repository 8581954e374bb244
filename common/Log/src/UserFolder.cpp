/*
 * Finds the per-user data folder for a product and version, creates it with its log, presets and
 * config subfolders, and derives those subfolder paths. An empty string stands for "no user
 * folder" throughout: prepareUserFolder returns it when none can be found, and each subfolder
 * helper then returns empty as well, so callers test a single string.
 */
#include "Log/UserFolder.h"

#include "Log/DebugTrace.h"
#include "Platform/Folders.h"
#include "Platform/Paths.h"

#include <atomic>
#include <cstdio>

namespace Vexa {

namespace {

std::string subFolder(const std::string& userFolder, std::string_view name)
{
    // Empty in, empty out, so the "no user folder" marker carries through to every subfolder path.
    if (userFolder.empty())
        return {};
    return Platform::withTrailingSeparator(Platform::joinPath(userFolder, name));
}

void sayOnceThereIsNoUserFolder(std::string_view productName)
{
    static std::atomic<bool> said{false};
    // exchange returns the previous value, so only the first caller, from whichever thread, prints
    // the notice.
    if (said.exchange(true))
        return;
    std::fprintf(stderr,
                 "%.*s: no user data folder (neither XDG_DATA_HOME nor HOME is an absolute path); "
                 "the user log and user presets are off for this session.\n",
                 static_cast<int>(productName.size()), productName.data());
}

void createTraced(const std::string& folder)
{
    // A failure is only traced; preparation goes on and still returns the user folder.
    if (!Platform::createFolders(folder))
        debugTrace("Failed to create " + folder);
}

} // namespace

std::string prepareUserFolder(std::string_view productName, int versionMajor, int versionMinor,
                              const Platform::EnvironmentLookup& environment)
{
    const auto userFolder = Platform::userDataFolder(productName, versionMajor, versionMinor, environment);
    if (!userFolder) {
        debugTrace("Failed to find User Profile folder.");
        sayOnceThereIsNoUserFolder(productName);
        return {};
    }
    createTraced(*userFolder);
    createTraced(userPresetFolder(*userFolder));
    createTraced(userLogFolder(*userFolder));
    createTraced(userConfigFolder(*userFolder));
    return *userFolder;
}

std::string userLogFolder(const std::string& userFolder)
{
    return subFolder(userFolder, "log");
}

std::string userPresetFolder(const std::string& userFolder)
{
    return subFolder(userFolder, "presets");
}

std::string userConfigFolder(const std::string& userFolder)
{
    return subFolder(userFolder, "config");
}

} // namespace Vexa
