/*
 * Builds the contrast module's parameter set and turns it into the per-render ContrastSettings
 * block. The table made once by makeTable gives each parameter's name, label, default and range.
 * The constructor registers that table. describe places the same entries in the host's UI by name.
 * At render time, writeSettingsBlock fills the record through buildContrastBlock. That function
 * reads the same keys at the requested time, so a key changed here must change in all three
 * places.
 */
#include "ContrastModule.h"

#include "ContrastRolloff.h"
#include "Framework/CommonParams.h"
#include "Framework/ParamDefiners.h"
#include "Settings/OndrelleModulesSettings.h"

namespace Vexa {

namespace {

// Each key is spelled the same as its ContrastSettings field; buildContrastBlock reads values back
// by these names.
constexpr const char* kEnabled = "contrast_enabled";
constexpr const char* kContrast = "contrast_contrast";
constexpr const char* kWhiteOffset = "contrast_whiteOffset";
constexpr const char* kBlackOffset = "contrast_blackOffset";
constexpr const char* kMidPush = "contrast_midPush";
constexpr const char* kMidPushComp = "contrast_midPushComp";
constexpr const char* kShoulderRolloff = "contrast_shoulderRolloff";
constexpr const char* kToeRolloff = "contrast_toeRolloff";
constexpr const char* kLumaBlend = "contrast_lumaBlend";
constexpr const char* kBlend = "contrast_blend";
constexpr const char* kFlare = "contrast_flare";
constexpr const char* kExposure = "contrast_exposure";
// Names the exposure group in describe only; it has no table entry and no settings field.
constexpr const char* kExposureGroup = "contrast_exposureGroup";

constexpr ParamFlags kModuleEnableFlags{1, 1, 0, 1};

ParamTable makeTable()
{
    // The rolloff entries hold the -1..1 slider value, not the curve exponent, and
    // buildContrastBlock converts them. Blend reaches 2, which the curve code treats as a second
    // pass.
    return {
        booleanDefinition(kEnabled, "enabled", "Enables/disables module.", true, kModuleEnableFlags),
        doubleDefinition(kContrast, "contrast", "Defines the slope of the contrast curve.", 1.0, 0.7, 2.5),
        doubleDefinition(kWhiteOffset, "white offset", "Sets the maximum white.", 1.0, 0.5, 1.5),
        doubleDefinition(kBlackOffset, "black offset", "Sets the deepest black.", 1.0, 0.5, 1.5),
        doubleDefinition(kMidPush, "mid push", "Introduces a break in the middle of the contrast curve.", 0.0, -0.1, 0.1),
        booleanDefinition(kMidPushComp, "mid push compensate", "Compensate for the midtones push.", true, kAllParamFlags),
        doubleDefinition(kShoulderRolloff, "shoulder rolloff", "Profile of the curve leading to the white.", 0.0, -1.0, 1.0),
        doubleDefinition(kToeRolloff, "toe rolloff", "Profile of the curve leading to the black.", 0.0, -1.0, 1.0),
        doubleDefinition(kLumaBlend, "luma blend", "Modulates the effect of the contrast curve on saturation.", 0.0, 0.0, 1.0),
        doubleDefinition(kBlend, "blend", "Blends all the contrast module.", 1.0, 0.0, 2.0),
        doubleDefinition(kFlare, "flare", "Equivalent to optical flare.", 0.0, -2.0, 2.0),
        doubleDefinition(kExposure, "exposure", "Exposure offset in stops.", 0.0, -2.0, 2.0),
    };
}

} // namespace

ContrastModule::ContrastModule(BasePlugin& plugin) : BaseModule(plugin)
{
    registerParams(paramTable());
    bindCommonParams(kKey, true);
}

ContrastModule::~ContrastModule() = default;

const ParamTable& ContrastModule::paramTable()
{
    // A function-local static, built on the first call and then shared by the constructor,
    // describe and every instance.
    static const ParamTable table = makeTable();
    return table;
}

void ContrastModule::describe(OFX::ImageEffectDescriptor& descriptor, OFX::GroupParamDescriptor* parent,
                              OFX::GroupParamDescriptor* childPresetsGroup)
{
    ModuleDescription description;
    description.key = kKey;
    description.groupLabel = "1. [1D] CONTRAST";
    description.pageLabel = "1D: Contrast";
    description.displayLabel = "[1D] contrast";
    const ModuleLayout layout = describeCommonParams(descriptor, description, parent, childPresetsGroup, nullptr);
    layout.page->addColumnSkip();

    const ParamPlace inModule{layout.group, layout.page};
    // Each placed parameter is looked up in the shared table, so the defaults and ranges defined
    // in makeTable are the only ones used.
    auto place = [&](const ParamPlace& where, const char* name) {
        defineFromTable(descriptor, where, findDefinition(paramTable(), name));
    };
    for (const char* name : {kContrast, kWhiteOffset, kBlackOffset, kMidPush, kMidPushComp, kShoulderRolloff, kToeRolloff})
        place(inModule, name);
    layout.page->addColumnSkip();
    place(inModule, kLumaBlend);
    place(inModule, kBlend);
    // The exposure group hangs under the module's group with no page of its own, while flare and
    // exposure are placed on the module's page inside it.
    OFX::GroupParamDescriptor& exposure =
        defineGroupParam(descriptor, ParamPlace{layout.group, nullptr}, kExposureGroup, "exposure", false);
    const ParamPlace inExposure{&exposure, layout.page};
    place(inExposure, kFlare);
    place(inExposure, kExposure);
}

void ContrastModule::writeSettingsBlock(double time, OndrelleModulesSettings& record) const
{
    record.contrast = buildContrastBlock(paramStore(), time);
}

ContrastSettings buildContrastBlock(const OFXParamStore& store, double time)
{
    // Doubles are narrowed to float here. The rolloffs skip this helper, because
    // contrastRolloffFromParam takes the double, so -1 gives 0.25, 0 about 0.99375 and 1 gives 30.
    auto value = [&](const char* name) { return static_cast<float>(store.getDoubleAt(name, time)); };
    // Value-initialised, so any field not assigned below stays zero or false.
    ContrastSettings block{};
    block.contrast_enabled = store.getBoolAt(kEnabled, time);
    block.contrast_contrast = value(kContrast);
    block.contrast_shoulderRolloff = contrastRolloffFromParam(store.getDoubleAt(kShoulderRolloff, time));
    block.contrast_whiteOffset = value(kWhiteOffset);
    block.contrast_toeRolloff = contrastRolloffFromParam(store.getDoubleAt(kToeRolloff, time));
    block.contrast_blackOffset = value(kBlackOffset);
    block.contrast_midPush = value(kMidPush);
    // Stored as 1.0 or 0.0, because midPushCompensation only compares it with zero.
    block.contrast_midPushComp = store.getBoolAt(kMidPushComp, time) ? 1.0f : 0.0f;
    block.contrast_flare = value(kFlare);
    block.contrast_exposure = value(kExposure);
    block.contrast_lumaBlend = value(kLumaBlend);
    block.contrast_blend = value(kBlend);
    return block;
}

} // namespace Vexa
