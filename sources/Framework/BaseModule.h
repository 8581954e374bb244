#pragma once
// A look module: a named unit with its own parameters (fetched from the instance), an on/off
// switch, an optional reset button and preset slot, and optionally a block of the settings
// record.

#include "Framework/OFXParamStore.h"
#include "Framework/ParamDefinition.h"
#include "Framework/ParamRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace OFX {
struct InstanceChangedArgs;
class BooleanParam;
class StrChoiceParam;
class StringParam;
} // namespace OFX

namespace Vexa {

class BasePlugin;
class ModulePreset;
struct PresetValue;
struct OndrelleModulesSettings;

class BaseModule {
public:
    explicit BaseModule(BasePlugin& plugin);
    virtual ~BaseModule();
    BaseModule(const BaseModule&) = delete;
    BaseModule& operator=(const BaseModule&) = delete;

    virtual bool isBypassed() const { return !isEnabled(); }
    virtual void afterParamChanged(const std::string& name);
    // The generic reaction to a change of one of the module's parameters; returns true.
    virtual bool changedParam(const OFX::InstanceChangedArgs& args, const std::string& name, bool presetFlag,
                              OFX::StrChoiceParam* globalPresetParam);
    virtual bool isEnabled() const;
    virtual bool isEnabledAt(double time) const;
    virtual void setEnabledValue(bool value);
    virtual void refreshDependentParams(const OFX::InstanceChangedArgs& args, int reason);
    virtual void updateParamStates();
    // Writes the module's block of the settings record at a render time; modules without a
    // block write nothing.
    virtual void writeSettingsBlock(double time, OndrelleModulesSettings& record) const;

    // The module's preset, captured afresh from the current values (one, named after the
    // module); the module keeps owning it. Throws std::invalid_argument "Calling a preset on a
    // module not supporting presets" for a module without presets.
    std::vector<ModulePreset*> getModulePresets();
    void refreshModulePresets();
    // The values the preset would set, checked (throws PresetError, setting nothing).
    std::vector<PresetValue> modulePresetValues() const;
    void applyModulePresets();
    // Records a loaded preset: the choice, the latest-preset text and the recall value. An
    // empty path means the choice's current value. Modules without presets ignore it.
    virtual void setLoadedPreset(const std::string& path);
    // Re-fills the module's preset choice for a DRT flavour; the value stays.
    void fillPresetChoice(const std::string& drtKey);
    void setPresetChoice(const std::string& value);
    // The recall value of the last successful load ("custom" when none).
    std::string recallPresetValue() const;

    // Fetches every table entry the instance has and registers it with the entry's flags.
    void registerParams(const ParamTable& table);
    void bindCommonParams(const std::string& key, bool supportsPresets);
    void setGroupEnabled(bool value);

    const std::string& key() const { return m_key; }
    bool groupEnabled() const { return m_groupEnabled != 0; }
    bool supportsPresets() const { return m_supportsPresets != 0; }
    const ParamRegistry& registry() const { return m_registry; }
    const OFXParamStore& paramStore() const { return *m_paramStore; }
    OFXParamStore& paramStore() { return *m_paramStore; }

protected:
    BasePlugin& plugin() const { return m_plugin; }

private:
    void markPresetModified(OFX::StrChoiceParam* globalPresetParam);
    ModulePreset& presetOrThrow() const;
    void resetToDefaults();

    BasePlugin& m_plugin;
    std::unique_ptr<OFXParamStore> m_paramStore;
    std::string m_key;
    std::uint8_t m_groupEnabled = 1;
    OFX::BooleanParam* m_enabledParam = nullptr;
    OFX::StrChoiceParam* m_presetParam = nullptr;
    OFX::StringParam* m_lastPresetParam = nullptr;
    OFX::StringParam* m_recallPresetParam = nullptr;
    ParamRegistry m_registry;
    std::uint8_t m_supportsPresets = 0;
    std::unique_ptr<ModulePreset> m_preset;
};

} // namespace Vexa
