/*
 * Defines the parameters every look module shares and the names they go by. BaseModule looks them
 * up by the same key-derived names. describeCommonParams places a module's group on a shared or
 * own page and adds its enable switch, an optional reset button and optional preset params.
 */
#include "Framework/CommonParams.h"

#include "Framework/HostText.h"
#include "Framework/ParamDefiners.h"

namespace Vexa {

// Every name is built from the module key; for the key "contrast", the names are
// "contrast_enabled" and "last_contrast_preset".
std::string moduleGroupName(const std::string& key) { return "group_" + key + "_module"; }
std::string modulePageName(const std::string& key) { return "page_" + key + "_module"; }
std::string enabledParamName(const std::string& key) { return key + "_enabled"; }
std::string resetParamName(const std::string& key) { return key + "_trigger_reset"; }
std::string presetParamName(const std::string& key) { return key + "_preset"; }
std::string lastPresetParamName(const std::string& key) { return "last_" + key + "_preset"; }
std::string recallPresetParamName(const std::string& key) { return "recall_" + key + "_preset"; }
std::string loadExternalPresetParamName(const std::string& key) { return key + "_preset_load_external"; }

// Bookkeeping strings are always disabled, non-animating and single-line; they are written by the
// plugin, not typed by the user.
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

namespace {

void describePresetParams(OFX::ImageEffectDescriptor& d, const ModuleDescription& description, const ParamPlace& module,
                          const ParamPlace& bookkeeping)
{
    OFX::StrChoiceParamDescriptor& preset = *d.defineStrChoiceParam(presetParamName(description.key));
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

    defineBookkeepingString(d, bookkeeping, lastPresetParamName(description.key), description.displayLabel,
                            description.displayLabel + ": latest preset loaded", kNoPresetLoaded, description.displayLabel.empty());
    const std::string recall = description.displayLabel + ": recall preset loaded";
    // Always hidden, with custom as its default, which matches the fallback in
    // BaseModule::recallPresetValue.
    defineBookkeepingString(d, bookkeeping, recallPresetParamName(description.key), recall, recall, kCustomPreset, true);

    definePushButtonParam(d, module, loadExternalPresetParamName(description.key), "Load External Preset",
                          "Loads the look values from a XML preset file.", true);
}

} // namespace

ModuleLayout describeCommonParams(OFX::ImageEffectDescriptor& descriptor, const ModuleDescription& description,
                                  OFX::GroupParamDescriptor* parent, OFX::GroupParamDescriptor* childPresetsGroup,
                                  OFX::PageParamDescriptor* page)
{
    ModuleLayout layout;
    layout.group = &defineGroupParam(descriptor, ParamPlace{parent, nullptr}, moduleGroupName(description.key),
                                     description.groupLabel, true);
    // On a shared page the module gets a column skip; without one, it gets its own page named from
    // its key.
    if (page) {
        page->addColumnSkip();
        layout.page = page;
    } else {
        layout.page = descriptor.definePageParam(modulePageName(description.key));
        layout.page->setLabel(hostText(description.pageLabel));
    }
    layout.page->addChild(*layout.group);
    const ParamPlace module{layout.group, layout.page};

    defineBooleanParam(descriptor, module, enabledParamName(description.key), "enabled", "Enables/disables module.",
                       description.enabledDefault, false, true);
    // BaseModule resets the module when this button's name changes.
    if (description.hasReset)
        definePushButtonParam(descriptor, module, resetParamName(description.key), "🔄 Reset",
                              "Resets the module values back to default.", false);
    if (description.supportsPresets) {
        // Bookkeeping params go to the child-presets group and the shared page when these are
        // given, and otherwise to the module's own group and page.
        const ParamPlace bookkeeping{childPresetsGroup ? childPresetsGroup : layout.group, page ? page : layout.page};
        describePresetParams(descriptor, description, module, bookkeeping);
    }
    return layout;
}

} // namespace Vexa
