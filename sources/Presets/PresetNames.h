#pragma once
// The display-rendering flavours presets are made for, and how preset files are named to the
// user.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Vexa {

struct DrtFlavour {
    const char* key;   // folder of the built-in set, value of "preset_drt_target"
    const char* label;
};

// Ordered by key.
inline constexpr std::array<DrtFlavour, 3> kDrtFlavours{{
    {"aces13", "ACES 1.3"},
    {"aces20", "ACES 2.0"},
    {"rcm", "DaVinci RCM"},
}};
inline constexpr const char* kDefaultDrtKey = "aces20";

std::vector<std::string> drtKeys();

enum class PresetKind : int { BuiltIn = 0, User = 1, External = 2 };

inline constexpr const char* kBuiltInTag = "[VEXA]";
inline constexpr const char* kUserTag = "[USER]";
inline constexpr const char* kExternalTag = "[EXT]";

const char* tagOf(PresetKind kind);

// The file name (after the last '/' or '\'), without ".xml" when its first ".xml" ends it,
// after the tag and a space: "[USER] My Look", "[USER] a.xml.xml".
std::string presetDisplayName(std::string_view path, std::string_view tag);

} // namespace Vexa
