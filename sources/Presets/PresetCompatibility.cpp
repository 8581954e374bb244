/*
 * Compares a loaded preset's product name, then its major and minor version, with the running
 * plug-in's and returns the verdict together with the preset's versions.
 */
#include "Presets/PresetCompatibility.h"

#include "Presets/PresetText.h"

namespace Vexa {

PresetCompatibility checkPresetCompatibility(const PluginPreset& preset, const std::string& productName,
                                             VersionPair running)
{
    PresetCompatibility result;
    // A foreign file returns before its versions are read, so result.preset keeps its defaults.
    if (preset.pluginName() != productName) {
        result.verdict = PresetVerdict::Foreign;
        return result;
    }
    result.preset.major = PresetText::readVersion(preset.pluginVersionMajor());
    result.preset.minor = PresetText::readVersion(preset.pluginVersionMinor());
    // With 2.3 running: preset 2.1 is OlderMinor, 2.5 NewerMinor, 3.1 OtherMajor whatever its
    // minor.
    if (result.preset.major != running.major)
        result.verdict = PresetVerdict::OtherMajor;
    else if (result.preset.minor > running.minor)
        result.verdict = PresetVerdict::NewerMinor;
    else if (result.preset.minor < running.minor)
        result.verdict = PresetVerdict::OlderMinor;
    return result;
}

} // namespace Vexa
