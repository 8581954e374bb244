/*
 * Holds the shared behaviour of a look module. The module fetches its parameters from the plugin
 * instance and registers each with flags in a registry. A param store over that registry feeds
 * preset capture and apply. bindCommonParams must run first: it sets the key, binds the enable
 * switch and preset bookkeeping params, and rebuilds the store. From then on, changedParam routes
 * host edits into preset-modified marking, enable-state updates, dependent refreshes and resets.
 */
#include "Framework/BaseModule.h"

#include "Framework/CommonParams.h"
#include "Factory/IBaseFactory.h"
#include "Framework/GuardedParamWriter.h"
#include "Plugin/BasePlugin.h"
#include "Presets/ModulePreset.h"
#include "Presets/PresetChoice.h"
#include "Presets/PresetLibrary.h"

#include <stdexcept>

#include <ofxs/Support.h>

namespace Vexa {

namespace {

using OFX::ParamTypeEnum;

// Fixed flags for the enable switch and the preset bookkeeping params; these are registered here
// rather than through a table.
constexpr ParamFlags kEnableFlags{1, 1, 0, 1};
constexpr ParamFlags kPresetChoiceFlags{0, 1, 0, 0};
constexpr ParamFlags kPresetTextFlags{0, 0, 0, 0};

// Returns null for a name the instance lacks, so registerParams skips table entries this instance
// does not define.
OFX::Param* fetchOfKind(OFX::ParamSet& params, const std::string& name, ParamKind kind)
{
    if (!params.paramExists(name))
        return nullptr;
    switch (kind) {
    case ParamKind::Double:
        return params.fetchDoubleParam(name);
    case ParamKind::Integer:
        return params.fetchIntParam(name);
    case ParamKind::Boolean:
        return params.fetchBooleanParam(name);
    case ParamKind::String:
        return params.fetchStringParam(name);
    case ParamKind::Choice:
        return params.fetchChoiceParam(name);
    case ParamKind::StringChoice:
        return params.fetchStrChoiceParam(name);
    }
    return nullptr;
}

// Tagged as a plugin edit, so modules that act on the reason can tell this internal refresh apart
// from a user change.
OFX::InstanceChangedArgs pluginEdit()
{
    OFX::InstanceChangedArgs args;
    args.reason = OFX::ChangeReason::eChangePluginEdit;
    return args;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size check comes first; without it, text.size() - suffix.size() would wrap for a short
    // text.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Only string, int, double, boolean and choice params are reset to their defaults; other types,
// such as string choices and buttons, keep their values.
void resetOne(OFX::Param& param)
{
    switch (param.getType()) {
    case ParamTypeEnum::eStringParam: {
        auto& p = static_cast<OFX::StringParam&>(param);
        p.setValue(p.getDefault());
        break;
    }
    case ParamTypeEnum::eIntParam: {
        auto& p = static_cast<OFX::IntParam&>(param);
        p.setValue(p.getDefault());
        break;
    }
    case ParamTypeEnum::eDoubleParam: {
        auto& p = static_cast<OFX::DoubleParam&>(param);
        p.setValue(p.getDefault());
        break;
    }
    case ParamTypeEnum::eBooleanParam: {
        auto& p = static_cast<OFX::BooleanParam&>(param);
        p.setValue(p.getDefault());
        break;
    }
    case ParamTypeEnum::eChoiceParam: {
        auto& p = static_cast<OFX::ChoiceParam&>(param);
        p.setValue(p.getDefault());
        break;
    }
    default:
        break;
    }
}

} // namespace

// The store points at the still-empty registry so that paramStore() is usable at once;
// bindCommonParams replaces it.
BaseModule::BaseModule(BasePlugin& plugin)
    : m_plugin(plugin), m_paramStore(std::make_unique<OFXParamStore>(&m_registry))
{
}

BaseModule::~BaseModule() = default;

// A module without presets throws invalid_argument. A preset module throws logic_error until
// getModulePresets has captured a preset, so refresh, values and apply all need that call first.
ModulePreset& BaseModule::presetOrThrow() const
{
    if (!m_supportsPresets)
        throw std::invalid_argument("Calling a preset on a module not supporting presets");
    if (!m_preset)
        throw std::logic_error("The preset of module " + m_key + " was not captured");
    return *m_preset;
}

std::vector<ModulePreset*> BaseModule::getModulePresets()
{
    if (!m_supportsPresets)
        throw std::invalid_argument("Calling a preset on a module not supporting presets");
    auto preset = std::make_unique<ModulePreset>(m_key);
    preset->captureParams(*m_paramStore);
    // Each call replaces the stored preset, which destroys the one an earlier call returned.
    m_preset = std::move(preset);
    return {m_preset.get()};
}

void BaseModule::refreshModulePresets() { presetOrThrow().refreshFromParams(*m_paramStore); }

std::vector<PresetValue> BaseModule::modulePresetValues() const { return presetOrThrow().readValues(*m_paramStore); }

void BaseModule::applyModulePresets() { presetOrThrow().applyToParams(*m_paramStore); }

void BaseModule::fillPresetChoice(const std::string& drtKey)
{
    // Does nothing until the factory has a preset library (made in describeInContext) and the
    // module has a preset choice.
    if (const PresetLibrary* library = m_plugin.factory().getPresetLibrary(); library && m_presetParam)
        library->fillPresetChoice(*m_presetParam, drtKey);
}

void BaseModule::setPresetChoice(const std::string& value)
{
    if (m_presetParam)
        writePresetChoice(*m_presetParam, value);
}

std::string BaseModule::recallPresetValue() const
{
    return m_recallPresetParam ? m_recallPresetParam->getValue() : std::string(kCustomPreset);
}

void BaseModule::setLoadedPreset(const std::string& path)
{
    if (!m_supportsPresets)
        return;
    const PresetLibrary* library = m_plugin.factory().getPresetLibrary();
    // An empty path stands for the choice's current value. A path outside both the bundle and the
    // user folder is stored as custom in the choice and the recall value, though the latest-preset
    // text still shows its display name.
    const std::string chosen = path.empty() && m_presetParam ? m_presetParam->getValue() : path;
    const bool known = library && (library->isInsideBundle(chosen) || library->isInsideUserFolder(chosen));
    const std::string value = known ? chosen : std::string(kCustomPreset);
    setPresetChoice(value);
    if (m_lastPresetParam)
        writeParam(*m_lastPresetParam, library ? library->displayNameOfPath(chosen) : chosen);
    if (m_recallPresetParam)
        writeParam(*m_recallPresetParam, value);
    updateParamStates();
}

void BaseModule::afterParamChanged(const std::string&) {}

void BaseModule::refreshDependentParams(const OFX::InstanceChangedArgs&, int) {}

void BaseModule::writeSettingsBlock(double, OndrelleModulesSettings&) const {}

void BaseModule::registerParams(const ParamTable& table)
{
    for (const ParamDefinition& definition : table)
        if (OFX::Param* param = fetchOfKind(m_plugin, definition.name, definition.type))
            m_registry.add(definition.name, param, definition.flags);
}

// Each common param is bound and registered only when the instance defines it, and the preset
// params only when the module supports presets.
void BaseModule::bindCommonParams(const std::string& key, bool supportsPresets)
{
    m_key = key;
    m_supportsPresets = supportsPresets ? 1 : 0;
    if (m_plugin.paramExists(enabledParamName(key))) {
        m_enabledParam = m_plugin.fetchBooleanParam(enabledParamName(key));
        m_registry.add(enabledParamName(key), m_enabledParam, kEnableFlags);
    }
    if (supportsPresets) {
        if (m_plugin.paramExists(presetParamName(key))) {
            m_presetParam = m_plugin.fetchStrChoiceParam(presetParamName(key));
            m_registry.add(presetParamName(key), m_presetParam, kPresetChoiceFlags);
            // The choice is filled for the DRT flavour current at bind time.
            fillPresetChoice(m_plugin.currentDrtKey());
        }
        if (m_plugin.paramExists(lastPresetParamName(key))) {
            m_lastPresetParam = m_plugin.fetchStringParam(lastPresetParamName(key));
            m_registry.add(lastPresetParamName(key), m_lastPresetParam, kPresetTextFlags);
        }
        if (m_plugin.paramExists(recallPresetParamName(key))) {
            m_recallPresetParam = m_plugin.fetchStringParam(recallPresetParamName(key));
            m_registry.add(recallPresetParamName(key), m_recallPresetParam, kPresetTextFlags);
        }
    }
    // Rebuilt once the registry holds the common params.
    m_paramStore = std::make_unique<OFXParamStore>(&m_registry);
    updateParamStates();
}

void BaseModule::setGroupEnabled(bool value)
{
    m_groupEnabled = value ? 1 : 0;
    updateParamStates();
}

bool BaseModule::isEnabled() const
{
    // The group switch overrides the module's own switch. A module with no enable param counts as
    // on while its group is.
    if (!m_groupEnabled)
        return false;
    return !m_enabledParam || m_enabledParam->getValue();
}

bool BaseModule::isEnabledAt(double time) const
{
    if (!m_groupEnabled)
        return false;
    return !m_enabledParam || m_enabledParam->getValueAtTime(time);
}

void BaseModule::setEnabledValue(bool value)
{
    if (m_enabledParam)
        writeParam(*m_enabledParam, value);
}

void BaseModule::updateParamStates()
{
    const bool enabled = isEnabled();
    // Only params flagged to follow the switch change state; the latest-preset and recall texts
    // are skipped even when flagged.
    for (const RegisteredParam& entry : m_registry.entries()) {
        if (!entry.flags.followsEnable || !entry.param)
            continue;
        if (entry.param == m_lastPresetParam || entry.param == m_recallPresetParam)
            continue;
        entry.param->setEnabled(enabled);
    }
    // The switch itself follows only the group, so the user can still turn a disabled module back
    // on.
    if (m_enabledParam)
        m_enabledParam->setEnabled(m_groupEnabled != 0);
    refreshDependentParams(pluginEdit(), 0);
}

void BaseModule::markPresetModified(OFX::StrChoiceParam* globalPresetParam)
{
    if (m_presetParam)
        writePresetChoice(*m_presetParam, kCustomPreset);
    if (m_recallPresetParam && m_lastPresetParam) {
        const std::string last = m_lastPresetParam->getValue();
        // Appends the modified mark only once and never to the no-preset text; for example, a
        // loaded name gets the mark on the first edit and stays the same after later edits.
        if (last != kNoPresetLoaded && !endsWith(last, kModifiedMark))
            writeParam(*m_lastPresetParam, last + kModifiedMark);
    }
    if (globalPresetParam)
        writePresetChoice(*globalPresetParam, kCustomPreset);
}

void BaseModule::resetToDefaults()
{
    for (const RegisteredParam& entry : m_registry.entries())
        if (entry.flags.resetOnModuleReset && entry.param)
            resetOne(*entry.param);
}

bool BaseModule::changedParam(const OFX::InstanceChangedArgs& args, const std::string& name, bool presetFlag,
                              OFX::StrChoiceParam* globalPresetParam)
{
    const RegisteredParam* entry = m_registry.find(name);
    // Only a host or user change to a param in the preset marks the preset modified, and not while
    // a preset is loading (presetFlag) or during the plugin's own edits.
    if (m_supportsPresets && !presetFlag && entry && entry->flags.inPreset &&
        args.reason != OFX::ChangeReason::eChangePluginEdit)
        markPresetModified(globalPresetParam);

    if (m_enabledParam && name == enabledParamName(m_key))
        updateParamStates();
    else
        refreshDependentParams(args, 0);

    // The reset button is handled after the enable and refresh step.
    if (name == resetParamName(m_key))
        resetToDefaults();
    return true;
}

} // namespace Vexa
