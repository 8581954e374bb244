/*
 * Binds the vertex module's parameters to one plugin instance. Construction registers the shared
 * table and binds the common parameters. A reset button restores its summit's family to the table
 * defaults before the base handling runs. Each refresh greys or ungreys summit and enhance values
 * from their switches and the module switch, touching a group only when the state it last acted on
 * has changed.
 */
#include "TF3DModule.h"

#include "Plugin/BasePlugin.h"
#include "Settings/OndrelleModulesSettings.h"
#include "TF3DParams.h"

namespace Vexa {

using namespace tf3dParams;

TF3DModule::TF3DModule(BasePlugin& plugin) : BaseModule(plugin)
{
    // Starts every remembered state at kUnknown, so the first refresh greys every group.
    forgetGreying();
    for (int summit = 0; summit < kSummitCount; ++summit) {
        const std::string button = summitParamName(summit, kResetSuffix);
        // A reset button missing from this instance leaves its slot null, and the greying checks
        // for that before using it.
        if (plugin.paramExists(button))
            m_resetButtons[summit] = plugin.fetchPushButtonParam(button);
    }
    registerParams(paramTable());
    bindCommonParams(kKey, true);
}

TF3DModule::~TF3DModule() = default;

const ParamTable& TF3DModule::paramTable()
{
    return tf3dParams::paramTable();
}

bool TF3DModule::changedParam(const OFX::InstanceChangedArgs& args, const std::string& name, bool presetFlag,
                              OFX::StrChoiceParam* globalPresetParam)
{
    if (name.find(kResetSuffix) != std::string::npos) {
        // The substring test above only filters; this exact match gives -1 for any other name
        // containing the suffix, which then gets only the base handling.
        const int summit = summitOfResetButton(name);
        if (summit >= 0)
            resetSummit(summit);
    }
    return BaseModule::changedParam(args, name, presetFlag, globalPresetParam);
}

void TF3DModule::resetSummit(int summit)
{
    OFXParamStore& store = paramStore();
    // The family holds the summit's switch and its three thresholds too, so a reset also turns the
    // summit back on, since boolean defaults are true.
    for (const char* suffix : kSummitFamily) {
        const ParamDefinition& definition = findDefinition(paramTable(), summitParamName(summit, suffix));
        if (definition.type == ParamKind::Boolean)
            store.setBool(definition.name, std::get<bool>(definition.defaultValue));
        else
            store.setDouble(definition.name, std::get<double>(definition.defaultValue));
    }
}

void TF3DModule::setEditable(const std::string& name, bool editable)
{
    if (const RegisteredParam* entry = registry().find(name); entry && entry->param)
        entry->param->setEnabled(editable);
}

void TF3DModule::forgetGreying()
{
    // kUnknown is -1 and never equals the 0 or 1 stored from a switch, so the next refresh treats
    // every group as changed.
    m_lastSummitSwitches.fill(kUnknown);
    m_lastEnhanceSwitch = kUnknown;
    m_lastModuleState = kUnknown;
}

void TF3DModule::updateParamStates()
{
    // The framework makes every value follow the module switch again, so the greying of the
    // summits and of the enhance section has to be applied afresh.
    forgetGreying();
    BaseModule::updateParamStates();
}

void TF3DModule::refreshDependentParams(const OFX::InstanceChangedArgs&, int)
{
    const std::int8_t moduleState = isEnabled() ? 1 : 0;
    // A change of the module switch re-greys every group, even one whose own switch stayed the
    // same.
    const bool moduleChanged = moduleState != m_lastModuleState;
    m_lastModuleState = moduleState;
    const OFXParamStore& store = paramStore();

    for (int summit = 0; summit < kSummitCount; ++summit) {
        const std::string switchName = summitParamName(summit, kEnabledSuffix);
        if (!store.hasParam(switchName))
            continue;
        const std::int8_t on = store.getBool(switchName) ? 1 : 0;
        if (!moduleChanged && on == m_lastSummitSwitches[summit])
            continue;
        m_lastSummitSwitches[summit] = on;
        // Example: with the module on and green's switch off, green's eight group values and its
        // reset button become uneditable, while its thresholds are left as they were.
        const bool editable = moduleState && on;
        for (const char* suffix : kSummitGroupValues)
            setEditable(summitParamName(summit, suffix), editable);
        if (m_resetButtons[summit])
            m_resetButtons[summit]->setEnabled(editable);
    }

    if (store.hasParam(kEnhanceEnabled)) {
        const std::int8_t on = store.getBool(kEnhanceEnabled) ? 1 : 0;
        if (moduleChanged || on != m_lastEnhanceSwitch) {
            m_lastEnhanceSwitch = on;
            for (const char* name : kEnhanceValues)
                setEditable(name, moduleState && on);
        }
    }
}

void TF3DModule::writeSettingsBlock(double time, OndrelleModulesSettings& record) const
{
    record.tf3D = buildTF3DBlock(paramStore(), time);
}

} // namespace Vexa
