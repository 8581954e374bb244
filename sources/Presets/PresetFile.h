#pragma once
// Reading preset files from disk, and what the library reads from one to list it.

#include <cstdint>
#include <string>
#include <vector>

namespace Vexa {

// Preset files are a few kilobytes; anything larger, or anything that is not a regular file
// (a device, a pipe, a folder), is not a preset.
inline constexpr std::uintmax_t kMaxPresetFileBytes = 1024 * 1024;

// The ".xml" files of a folder (the extension exactly so), sorted by full path; a missing
// folder gives none.
std::vector<std::string> listPresetFolder(const std::string& folder);

// True for a regular file (after links) of at most kMaxPresetFileBytes.
bool isAcceptablePresetFile(const std::string& path);

// The whole file; throws PresetError "Could not load XML file" when it is not acceptable or
// cannot be read.
std::string readPresetFile(const std::string& path);

struct PresetHeader {
    std::string pluginName;
    std::int32_t versionMajor = -1;
    std::int32_t versionMinor = -1;
    std::string drtTarget; // empty when absent or not a valid key
};

// Reads the root's members of a preset file. Throws PresetError with the reason ("Could not
// load XML file", "invalid stoi argument", "stoi argument out of range", "Preset NAME: missing
// critical information in the XML, loading aborted"); the last is also written to the log, as
// is an invalid DRT tag (which leaves drtTarget empty).
PresetHeader readPresetHeader(const std::string& path, const std::vector<std::string>& validDrtKeys,
                              const std::string& displayName);
// The same on a file's text.
PresetHeader readPresetHeaderText(const std::string& text, const std::vector<std::string>& validDrtKeys,
                                  const std::string& displayName);

} // namespace Vexa
