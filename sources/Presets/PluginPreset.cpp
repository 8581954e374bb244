/*
 * Builds the header of a whole-look preset and links module presets into it: the constructor
 * registers the eight header members with defaults, setHeader fills them as text (the colour
 * engine version as an integer) and stamps the local creation time, and each added module preset
 * is registered as a nested class under its module name.
 */
#include "Presets/PluginPreset.h"

#include "Platform/LocalTime.h"

#include <ctime>

namespace Vexa {

namespace {

std::string creationTime()
{
    // Local time as "YYYY-MM-DD HH:MM:SS", 19 characters, which fits the 32-byte buffer with its
    // terminator.
    const std::tm now = Platform::localTime(std::time(nullptr));
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &now);
    return text;
}

} // namespace

PluginPreset::PluginPreset()
{
    registerMember("pluginName", m_pluginName, "");
    registerMember("pluginVersionMajor", m_pluginVersionMajor, "-1");
    registerMember("pluginVersionMinor", m_pluginVersionMinor, "-1");
    registerMember("pluginVersionPatch", m_pluginVersionPatch, "");
    registerMember("hostNameOnExport", m_hostNameOnExport, "");
    registerMember("OSTypeOnExport", m_osTypeOnExport, "");
    registerMember("colorEngineVersion", m_colorEngineVersion, "0");
    registerMember("dateAndTimeOfCreation", m_dateAndTimeOfCreation, "");
}

void PluginPreset::setHeader(const std::string& productName, std::uint32_t major, std::uint32_t minor,
                             std::uint32_t patch, const std::string& hostName, const std::string& platformName,
                             std::uint32_t colorEngineVersion)
{
    m_pluginName.value(productName);
    m_pluginVersionMajor.value(std::to_string(major));
    m_pluginVersionMinor.value(std::to_string(minor));
    m_pluginVersionPatch.value(std::to_string(patch));
    m_hostNameOnExport.value(hostName);
    m_osTypeOnExport.value(platformName);
    m_colorEngineVersion.value(static_cast<std::int32_t>(colorEngineVersion));
    m_dateAndTimeOfCreation.value(creationTime());
}

void PluginPreset::addModulePreset(ModulePreset& preset)
{
    // Only a pointer is kept; this list is what modulePreset searches, in the order presets were
    // added.
    m_modulePresets.push_back(&preset);
    registerClass(preset.moduleName(), preset);
}

ModulePreset* PluginPreset::modulePreset(const std::string& type) const
{
    // The first preset with a matching module name wins; nullptr when none matches.
    for (ModulePreset* preset : m_modulePresets)
        if (preset->moduleName() == type)
            return preset;
    return nullptr;
}

} // namespace Vexa
