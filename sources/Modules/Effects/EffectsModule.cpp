/*
 * Lists the effects module's seven parameters in one static table, lays them out for the host, and
 * reads them back into the EffectsSettings block. The constructor registers the table and binds
 * the common parameters. describe builds the module group through describeCommonParams, then
 * places the two blends in it and the four bleach values in a "Bleach Bypass" sub-group.
 * writeSettingsBlock fills the record through buildEffectsBlock, which reads by the same name
 * constants.
 */
#include "EffectsModule.h"

#include "Framework/CommonParams.h"
#include "Framework/ParamDefiners.h"
#include "Settings/OndrelleModulesSettings.h"

namespace Vexa {

namespace {

constexpr const char* kEnabled = "effects_enabled";
constexpr const char* kGlobalBlend = "effects_globalBlend";
constexpr const char* kFreqBlend = "effects_freqBlend";
constexpr const char* kBleachBypass = "effects_bleachBypass";
constexpr const char* kBleachHighlights = "effects_bleachHighlights";
constexpr const char* kBleachShadows = "effects_bleachShadows";
constexpr const char* kBleachChroma = "effects_bleachChroma";
constexpr const char* kBleachGroup = "bleachBypassParamsGPD";

// The enable has its own flag set; every value below takes kAllParamFlags instead.
constexpr ParamFlags kModuleEnableFlags{1, 1, 0, 1};

// Every effects value has 0 as its minimum.
ParamDefinition amount(const char* name, const char* label, const char* hint, double value, double max)
{
    ParamDefinition d;
    d.name = name;
    d.type = ParamKind::Double;
    d.label = label;
    d.hint = hint;
    d.defaultValue = value;
    d.min = 0.0;
    d.max = max;
    d.flags = kAllParamFlags;
    return d;
}

ParamDefinition enableSwitch()
{
    ParamDefinition d;
    d.name = kEnabled;
    d.type = ParamKind::Boolean;
    d.label = "enabled";
    d.hint = "Enables/disables module.";
    d.defaultValue = true;
    d.flags = kModuleEnableFlags;
    return d;
}

// Listed in registration order, which the header gives as the preset order. The bleach strength
// defaults to 0, which leaves each pixel's length and angle unchanged in the bleach. A new
// instance therefore does not bleach until the strength is raised.
ParamTable makeTable()
{
    return {
        enableSwitch(),
        amount(kGlobalBlend, "global blend", "Blends the all Effects module operators.", 1.0, 1.0),
        amount(kFreqBlend, "frequency blend", "Blends low frequencies of the Effects module operators.", 0.0, 10.0),
        amount(kBleachBypass, "bleach strength", "Strength of the bleach bypass effect.", 0.0, 1.0),
        amount(kBleachHighlights, "highlights", "Controls the bleach bypass strength in highlights.", 1.0, 1.0),
        amount(kBleachShadows, "shadows", "Controls the bleach bypass strength in shadows.", 1.0, 1.0),
        amount(kBleachChroma, "chroma", "Controls the strengthening of the effect through the chroma intensity.", 0.0,
               1.0),
    };
}

} // namespace

EffectsModule::EffectsModule(BasePlugin& plugin) : BaseModule(plugin)
{
    registerParams(paramTable());
    bindCommonParams(kKey, true);
}

EffectsModule::~EffectsModule() = default;

const ParamTable& EffectsModule::paramTable()
{
    // Built once, on the first call, and shared by registration and layout.
    static const ParamTable table = makeTable();
    return table;
}

void EffectsModule::describe(OFX::ImageEffectDescriptor& descriptor, OFX::GroupParamDescriptor* parent,
                             OFX::GroupParamDescriptor* childPresetsGroup)
{
    ModuleDescription description;
    description.key = kKey;
    description.groupLabel = "4. [3D] EFFECTS";
    description.pageLabel = "3D: Effects";
    description.displayLabel = "[3D] effects";
    const ModuleLayout layout = describeCommonParams(descriptor, description, parent, childPresetsGroup, nullptr);
    layout.page->addColumnSkip();

    // Each placement looks the name up in the same table the constructor registers, so layout and
    // registration cannot disagree on a definition.
    auto place = [&](const ParamPlace& where, const char* name) {
        defineFromTable(descriptor, where, findDefinition(paramTable(), name));
    };
    const ParamPlace inModule{layout.group, layout.page};
    place(inModule, kGlobalBlend);
    place(inModule, kFreqBlend);
    // The sub-group sits under the module group without a page of its own; its four members go
    // onto the module's page through inBleach.
    OFX::GroupParamDescriptor& bleach =
        defineGroupParam(descriptor, ParamPlace{layout.group, nullptr}, kBleachGroup, "Bleach Bypass", true);
    const ParamPlace inBleach{&bleach, layout.page};
    for (const char* name : {kBleachBypass, kBleachHighlights, kBleachShadows, kBleachChroma})
        place(inBleach, name);
}

void EffectsModule::writeSettingsBlock(double time, OndrelleModulesSettings& record) const
{
    record.effects = buildEffectsBlock(paramStore(), time);
}

EffectsSettings buildEffectsBlock(const OFXParamStore& store, double time)
{
    auto value = [&](const char* name) { return static_cast<float>(store.getDoubleAt(name, time)); };
    // Every one of the block's seven fields is assigned below.
    EffectsSettings block = effectsStartSettings();
    block.effects_enabled = store.getBoolAt(kEnabled, time);
    block.effects_globalBlend = value(kGlobalBlend);
    block.effects_freqBlend = value(kFreqBlend);
    block.effects_bleachBypass = value(kBleachBypass);
    block.effects_bleachHighlights = value(kBleachHighlights);
    block.effects_bleachShadows = value(kBleachShadows);
    block.effects_bleachChroma = value(kBleachChroma);
    return block;
}

} // namespace Vexa
