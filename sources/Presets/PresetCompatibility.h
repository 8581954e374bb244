#pragma once
// Whether a preset read from a file may be applied to the running plug-in.

#include "Presets/PluginPreset.h"
#include "Presets/PresetMessages.h"

#include <string>

namespace Vexa {

enum class PresetVerdict {
    Accepted,       // same product, same major, same minor
    OlderMinor,     // accepted, with the version-mismatch message for a user's load
    Foreign,        // another product's file
    OtherMajor,
    NewerMinor,
};

struct PresetCompatibility {
    PresetVerdict verdict = PresetVerdict::Accepted;
    VersionPair preset;
};

// The product name first, then the major and minor numbers (the patch is not compared).
// Throws PresetError "invalid stoi argument" / "stoi argument out of range" for a version
// member that is not a number.
PresetCompatibility checkPresetCompatibility(const PluginPreset& preset, const std::string& productName,
                                             VersionPair running);

inline bool isAccepted(PresetVerdict verdict)
{
    return verdict == PresetVerdict::Accepted || verdict == PresetVerdict::OlderMinor;
}

} // namespace Vexa
