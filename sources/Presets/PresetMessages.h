#pragma once
// What the user is told about a preset load or export.

#include <cstdint>
#include <string>

namespace Vexa {

struct PresetNotice {
    std::string title;
    std::string text;
    std::int32_t type = 0; // 0 information, 1 warning, 2 error
    std::string url;       // shown as a link below the text when not empty
    std::int32_t width = 0;
};

struct VersionPair {
    std::int32_t major = 0;
    std::int32_t minor = 0;
};

PresetNotice foreignPresetNotice(const std::string& productName);
PresetNotice otherMajorNotice(const std::string& productName);
PresetNotice newerMinorNotice(const std::string& productName, VersionPair preset, VersionPair running);
// The preset is loaded; `converterPage` is the conversion guide shipped in the bundle.
PresetNotice olderMinorNotice(const std::string& productName, VersionPair preset, VersionPair running,
                              const std::string& converterPage);
// A file or a value that cannot be read: `subject` is the parameter or file, `reason` the error.
PresetNotice unreadablePresetNotice(const std::string& productName, const std::string& presetName,
                                    const std::string& subject, const std::string& reason);
PresetNotice exportedNotice(const std::string& productName, const std::string& path);
PresetNotice exportFailedNotice(const std::string& productName, const std::string& path, const std::string& reason);

// The page of our own documentation the older-version message links to.
std::string presetConverterPage(const std::string& bundlePath);

} // namespace Vexa
