#include "Framework/CommonParams.h"

#include "Framework/HostText.h"
#include "Framework/ParamDefiners.h"

namespace Vexa {

std::string moduleGroupName(const std::string& key) { return "group_" + key + "_module"; }
std::string modulePageName(const std::string& key) { return "page_" + key + "_module"; }
std::string enabledParamName(const std::string& key) { return key + "_enabled"; }
std::string resetParamName(const std::string& key) { return key + "_trigger_reset"; }
std::string presetParamName(const std::string& key) { return key + "_preset"; }
std::string lastPresetParamName(const std::string& key) { return "last_" + key + "_preset"; }
std::string recallPresetParamName(const std::string& key) { return "recall_" + key + "_preset"; }
std::string loadExternalPresetParamName(const std::string& key) { return key + "_preset_load_external"; }

namespace {

OFX::StringParamDescriptor& defineBookkeepingString(OFX::ImageEffectDescriptor& d, const ParamPlace& place,
                                                    const std::string& name, const std::string& label,
                                                    const std::string& hint, const std::string& defaultValue,
                                                    bool secret)
{
    OFX::StringParamDescriptor& p = *d.defineStringParam(name);
    p.setScriptName(name);
    p.setLabel(hostText(label));
    p.setHint(hostText(hint));
    p.setDefault(defaultValue);
    p.setAnimates(false);
    p.setIsSecret(secret);
    p.setEnabled(false);
    p.setStringType(OFX::StringTypeEnum::eStringTypeSingleLine);
    if (place.parent)
        p.setParent(*place.parent);
    if (place.page)
        place.page->addChild(p);
    return p;
}

void describePresetParams(OFX::ImageEffectDescriptor& d, const CommonParamsSpec& spec, const ParamPlace& module,
                          const ParamPlace& bookkeeping)
{
    OFX::StrChoiceParamDescriptor& preset = *d.defineStrChoiceParam(presetParamName(spec.key));
    preset.setLabel(hostText("presets"));
    preset.setHint(hostText("Loads preset for the module."));
    // The preset library fills the options per instance; "custom" is always among them.
    preset.appendOption(kCustomPreset, kCustomPreset);
    preset.setDefault(kCustomPreset);
    preset.setAnimates(false);
    preset.setIsSecret(false);
    preset.setEnabled(true);
    if (module.parent)
        preset.setParent(*module.parent);
    if (module.page)
        module.page->addChild(preset);

    defineBookkeepingString(d, bookkeeping, lastPresetParamName(spec.key), spec.displayLabel,
                            spec.displayLabel + ": latest preset loaded", kNoPresetLoaded, spec.displayLabel.empty());
    const std::string recall = spec.displayLabel + ": recall preset loaded";
    defineBookkeepingString(d, bookkeeping, recallPresetParamName(spec.key), recall, recall, kCustomPreset, true);

    definePushButtonParam(d, module, loadExternalPresetParamName(spec.key), "Load External Preset",
                          "Loads the look values from a XML preset file.", true);
}

} // namespace

ModuleLayout describeCommonParams(OFX::ImageEffectDescriptor& descriptor, const CommonParamsSpec& spec,
                                  OFX::GroupParamDescriptor* parent, OFX::GroupParamDescriptor* childPresetsGroup,
                                  OFX::PageParamDescriptor* page)
{
    ModuleLayout layout;
    layout.group = &defineGroupParam(descriptor, ParamPlace{parent, nullptr}, moduleGroupName(spec.key),
                                     spec.groupLabel, true);
    if (page) {
        page->addColumnSkip();
        layout.page = page;
    } else {
        layout.page = descriptor.definePageParam(modulePageName(spec.key));
        layout.page->setLabel(hostText(spec.pageLabel));
    }
    layout.page->addChild(*layout.group);
    const ParamPlace module{layout.group, layout.page};

    defineBooleanParam(descriptor, module, enabledParamName(spec.key), "enabled", "Enables/disables module.",
                       spec.enabledDefault, false, true);
    if (spec.hasReset)
        definePushButtonParam(descriptor, module, resetParamName(spec.key), "🔄 Reset",
                              "Resets the module values back to default.", false);
    if (spec.supportsPresets) {
        const ParamPlace bookkeeping{childPresetsGroup ? childPresetsGroup : layout.group, page ? page : layout.page};
        describePresetParams(descriptor, spec, module, bookkeeping);
    }
    return layout;
}

} // namespace Vexa
