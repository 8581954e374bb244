#include "Framework/BaseModule.h"

#include "Framework/CommonParams.h"
#include "Framework/GuardedParamWriter.h"
#include "Plugin/BasePlugin.h"

#include <ofxs/Support.h>

namespace Vexa {

namespace {

using OFX::ParamTypeEnum;

constexpr ParamFlags kEnableFlags{1, 1, 0, 1};
constexpr ParamFlags kPresetChoiceFlags{0, 1, 0, 0};
constexpr ParamFlags kPresetTextFlags{0, 0, 0, 0};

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

OFX::InstanceChangedArgs pluginEdit()
{
    OFX::InstanceChangedArgs args;
    args.reason = OFX::ChangeReason::eChangePluginEdit;
    return args;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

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

BaseModule::BaseModule(BasePlugin& plugin)
    : m_plugin(plugin), m_paramStore(std::make_unique<OFXParamStore>(&m_registry))
{
}

BaseModule::~BaseModule() = default;

void BaseModule::afterParamChanged(const std::string&) {}

void BaseModule::refreshDependentParams(const OFX::InstanceChangedArgs&, int) {}

void BaseModule::writeSettingsBlock(double, OndrelleModulesSettings&) const {}

void BaseModule::registerParams(const ParamTable& table)
{
    for (const ParamDefinition& definition : table)
        if (OFX::Param* param = fetchOfKind(m_plugin, definition.name, definition.type))
            m_registry.add(definition.name, param, definition.flags);
}

void BaseModule::bindCommonParams(const std::string& key, bool supportsPresets)
{
    m_key = key;
    m_supportsPresets = supportsPresets ? 1 : 0;
    if (m_plugin.paramExists(enabledParamName(key))) {
        m_enabledParam = m_plugin.fetchBooleanParam(enabledParamName(key));
        m_registry.add(enabledParamName(key), m_enabledParam, kEnableFlags);
    }
    if (supportsPresets) {
        // The preset library fills the preset choice once presets are available; until then the
        // describe-time options stand.
        if (m_plugin.paramExists(presetParamName(key))) {
            m_presetParam = m_plugin.fetchStrChoiceParam(presetParamName(key));
            m_registry.add(presetParamName(key), m_presetParam, kPresetChoiceFlags);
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
    for (const RegisteredParam& entry : m_registry.entries()) {
        if (!entry.flags.followsEnable || !entry.param)
            continue;
        if (entry.param == m_lastPresetParam || entry.param == m_recallPresetParam)
            continue;
        entry.param->setEnabled(enabled);
    }
    if (m_enabledParam)
        m_enabledParam->setEnabled(m_groupEnabled != 0);
    refreshDependentParams(pluginEdit(), 0);
}

void BaseModule::markPresetModified(OFX::StrChoiceParam* globalPresetParam)
{
    if (m_presetParam)
        writeParam(*m_presetParam, kCustomPreset);
    if (m_recallPresetParam && m_lastPresetParam) {
        const std::string last = m_lastPresetParam->getValue();
        if (last != kNoPresetLoaded && !endsWith(last, kModifiedMark))
            writeParam(*m_lastPresetParam, last + kModifiedMark);
    }
    if (globalPresetParam)
        writeParam(*globalPresetParam, kCustomPreset);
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
    if (m_supportsPresets && !presetFlag && entry && entry->flags.inPreset &&
        args.reason != OFX::ChangeReason::eChangePluginEdit)
        markPresetModified(globalPresetParam);

    if (m_enabledParam && name == enabledParamName(m_key))
        updateParamStates();
    else
        refreshDependentParams(args, 0);

    if (name == resetParamName(m_key))
        resetToDefaults();
    return true;
}

} // namespace Vexa
