/*
 * Checks `userDataFolder` against XDG rules, through an injected environment lookup instead of the
 * real environment. An absolute `XDG_DATA_HOME` wins; otherwise `$HOME/.local/share` is used.
 * Relative or empty values are skipped, and with no usable base the result is `nullopt`.
 */
#include "Platform/UserDataFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace Vexa::Platform {
namespace {

// The map is captured by value, so the returned lookup keeps working after the caller's map is
// gone; a missing key is `nullopt`, which differs from a key present with an empty value.
EnvironmentLookup fakeEnvironment(std::map<std::string, std::string> values)
{
    return [values](std::string_view name) -> std::optional<std::string> {
        const auto found = values.find(std::string(name));
        if (found == values.end())
            return std::nullopt;
        return found->second;
    };
}

TEST(UserDataFolder, FollowsXdgRulesAndRefusesRelativeFolders)
{
    const struct {
        std::map<std::string, std::string> environment;
        std::optional<std::string> folder;
    } cases[] = {
        {{{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/me"}}, "/data/Vexa/Ondrelle15/"},
        {{{"XDG_DATA_HOME", "/data/"}}, "/data/Vexa/Ondrelle15/"},
        {{{"HOME", "/home/me"}}, "/home/me/.local/share/Vexa/Ondrelle15/"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/me"}}, "/home/me/.local/share/Vexa/Ondrelle15/"},
        {{{"XDG_DATA_HOME", "relative/data"}, {"HOME", "/home/me"}}, "/home/me/.local/share/Vexa/Ondrelle15/"},
        {{{"XDG_DATA_HOME", "relative/data"}, {"HOME", "home/me"}}, std::nullopt},
        {{{"HOME", ""}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Name `Ondrelle` with 1 and 5 gives the `Vexa/Ondrelle15/` tail seen in every expected
        // folder, always ending in a separator.
        const auto folder = userDataFolder("Ondrelle", 1, 5, fakeEnvironment(c.environment));
        EXPECT_EQ(folder, c.folder) << (folder ? *folder : "none");
    }
}

} // namespace
} // namespace Vexa::Platform
