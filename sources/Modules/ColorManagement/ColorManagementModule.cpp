/*
 * Defines the two host parameters of colour management, the i/o encoding option and the
 * gamut-compression switch, and turns their values into the per-render settings block. One static
 * table feeds both the constructor's registration and describe, so both always name the same
 * parameters. writeSettingsBlock reads the two values at the render time through
 * buildColorManagementBlock.
 */
#include "ColorManagementModule.h"

#include "ColorManagementChoices.h"
#include "Factory/HostFlags.h"
#include "Framework/ParamDefiners.h"
#include "Settings/OndrelleModulesSettings.h"

namespace Vexa {

namespace {

constexpr const char* kChoicesParam = "colorManagement_cmsChoices";
constexpr const char* kRgcParam = "colorManagement_rgcEnabled";
constexpr const char* kGroupName = "colorManagementParamsGPD";
constexpr const char* kGroupLabel = "COLOR MANAGEMENT";
// Looks travel between footage of any camera, so presets never carry the i/o encoding.
constexpr ParamFlags kNotInPreset{0, 1, 1, 1};

// The stored option index is a label's position in kCmsChoiceLabels, and the GPU stages read that
// index as a CmsChoice.
ParamTable makeTable()
{
    ParamDefinition choices;
    choices.name = kChoicesParam;
    choices.type = ParamKind::Choice;
    choices.label = "i/o colorspace";
    choices.hint = "All embedded colourspace transforms are back and forth transforms. Pixel data are carried in and "
                   "out as tagged here.";
    // Index 0 is kCmsAcescctAp1, the working encoding: with compression off by default, entry and
    // exit pass pixel values through unconverted.
    choices.defaultValue = std::int32_t{0};
    choices.min = 0;
    // The range is 0 to 7, the eight CmsChoice options.
    choices.max = kCmsChoiceCount - 1;
    for (std::string_view label : kCmsChoiceLabels)
        choices.options.emplace_back(label);
    choices.flags = kNotInPreset;

    ParamDefinition rgc;
    rgc.name = kRgcParam;
    rgc.type = ParamKind::Boolean;
    rgc.label = "ACES reference gamut compress";
    rgc.hint = "Enables or disables ACES reference gamut compress.\n\n\xF0\x9F\x91\x89 ACES reference gamut compress is "
               "the only mechanism that prevents out-of-gamut pixel values.\nOndrelle does not handle out-of-gamut "
               "values correctly. However, if you're using multiple instances,\napplying gamut compression each time "
               "can progressively alter highly saturated colors.";
    rgc.defaultValue = false;
    rgc.flags = kNotInPreset;
    return {choices, rgc};
}

} // namespace

ColorManagementModule::ColorManagementModule(BasePlugin& plugin) : BaseModule(plugin)
{
    registerParams(paramTable());
    bindCommonParams(kKey, false);
}

ColorManagementModule::~ColorManagementModule() = default;

const ParamTable& ColorManagementModule::paramTable()
{
    // A function-local static, built on the first call and then shared by every module instance
    // and by describe.
    static const ParamTable table = makeTable();
    return table;
}

void ColorManagementModule::describe(OFX::ImageEffectDescriptor& descriptor, OFX::GroupParamDescriptor* parent)
{
    OFX::GroupParamDescriptor& group =
        defineGroupParam(descriptor, ParamPlace{parent, nullptr}, kGroupName, kGroupLabel, true);
    // On this host the whole group, with both parameters, is hidden from the user.
    if (hostIsFilmLight())
        group.setIsSecret(true);
    const ParamPlace place{&group, nullptr};
    PlacementOptions fixed;
    fixed.animates = false;
    defineFromTable(descriptor, place, findDefinition(paramTable(), kChoicesParam), fixed);
    defineFromTable(descriptor, place, findDefinition(paramTable(), kRgcParam), fixed);
}

void ColorManagementModule::writeSettingsBlock(double time, OndrelleModulesSettings& record) const
{
    record.colorManagement = buildColorManagementBlock(paramStore(), time);
}

ColorManagementSettings buildColorManagementBlock(const OFXParamStore& store, double time)
{
    ColorManagementSettings block{};
    // An index outside 0..7 is not rejected here; the curve, gamut and stage functions treat it as
    // the working encoding.
    block.cmsChoices = store.getIntAt(kChoicesParam, time);
    block.rgcEnabled = store.getBoolAt(kRgcParam, time);
    return block;
}

} // namespace Vexa
