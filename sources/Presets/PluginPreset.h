#pragma once
// A whole look as one preset file: the header members (product, versions, host, platform,
// colour engine, creation time), then one module preset per section.
//
// The plug-in preset refers to its module presets; they stay owned by the instance ("global")
// and by each module, and must outlive it. It lives for one export or one load.

#include "Presets/ModulePreset.h"
#include "Xml/Serializable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vexa {

class PluginPreset final : public xmls::Serializable {
public:
    PluginPreset();

    void setHeader(const std::string& productName, std::uint32_t major, std::uint32_t minor, std::uint32_t patch,
                   const std::string& hostName, const std::string& platformName, std::uint32_t colorEngineVersion);
    // Registers the module preset under its type; the caller keeps ownership.
    void addModulePreset(ModulePreset& preset);

    const std::string& pluginName() const { return m_pluginName.value(); }
    const std::string& pluginVersionMajor() const { return m_pluginVersionMajor.value(); }
    const std::string& pluginVersionMinor() const { return m_pluginVersionMinor.value(); }
    const std::vector<ModulePreset*>& modulePresets() const { return m_modulePresets; }
    ModulePreset* modulePreset(const std::string& type) const;

private:
    xmls::xString m_pluginName;
    xmls::xString m_pluginVersionMajor;
    xmls::xString m_pluginVersionMinor;
    xmls::xString m_pluginVersionPatch;
    xmls::xString m_hostNameOnExport;
    xmls::xString m_osTypeOnExport;
    xmls::xInt m_colorEngineVersion;
    xmls::xString m_dateAndTimeOfCreation;
    std::vector<ModulePreset*> m_modulePresets;
};

} // namespace Vexa
