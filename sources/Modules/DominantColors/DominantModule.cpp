/*
 * Defines the colour tone curves module's parameters, lays them out in the host's parameter page,
 * keeps each tint section's parameters editable only while its switch is on, and turns the
 * parameter values at a render time into the settings block read by the per-pixel math. The
 * constructor registers the table and loads the spline table, only logging a failure. The table is
 * built once and read by `describe`, `describeSection` and registration. `refreshDependentParams`
 * compares each switch against a cached state and touches parameters only on a change.
 * `updateParamStates` resets the module's cached state to -1, so the next refresh applies every
 * section again.
 */
#include "DominantModule.h"

#include "DominantParams.h"
#include "Factory/HostFlags.h"
#include "Factory/IBaseFactory.h"
#include "Framework/CommonParams.h"
#include "Framework/ParamDefiners.h"
#include "Log/LogMessage.h"
#include "Plugin/BasePlugin.h"
#include "Settings/OndrelleModulesSettings.h"

#include <string>
#include <string_view>

namespace Vexa {

namespace {

using namespace DominantParams;

constexpr ParamFlags kModuleEnableFlags{1, 1, 0, 1};
// The mask display is a viewing aid, not part of the look: presets neither carry it nor count
// its edits as changes.
constexpr ParamFlags kViewingAidFlags{0, 1, 1, 1};

// The ranges here bound the values the math receives. A low offset in [-0.5, 0.5] keeps the
// shadows' divisor o + 1 at 0.5 or more. A midtones neutral extent of 0.8 with neutral 0.414 puts
// the bell's base at 0.3312 and its width at 2 * 0.0828 = 0.1656. A global low offset of -1 moves
// the fade-in to 0.3 to 0.415.
ParamTable makeTable()
{
    // Shared text reused by every tint section's hue, neutral extent and subtractive definitions.
    constexpr const char* kHueHint = "Hue tinting target.";
    constexpr const char* kNeutralZoneLabel = "neutral zone extent";
    constexpr const char* kSubtractiveLabel = "subtractive sat. blend";
    return {
        booleanDefinition(kEnabled, "enabled", "Enables/disables module.", true, kModuleEnableFlags),
        doubleDefinition(kGlobalBlend, "global blend", "Blends all the color tone curves module from none to full effect.",
                    1.0, 0.0, 2.0),
        doubleDefinition(kSatBlend, "saturation blend",
                    "Blends all the color tone curves module according to input saturation.", 0.0, 0.0, 1.0),
        booleanDefinition(kInvertSatBlend, "invert sat. blend mask", "Invert the saturation mask.", false),
        booleanDefinition(kVisualizeSatBlend, "show sat. blend mask", "Shows the saturation mask.", false, kViewingAidFlags),
        booleanDefinition(kHighEnabled, "enabled", "Enables highlights tinting.", true),
        doubleDefinition(kHighSat, "saturation", "Amount of saturation for the selected hue in the highlights.", 0.0, 0.0,
                    1.5),
        doubleDefinition(kHighHue, "hue", kHueHint, 37.0, 0.0, 360.0),
        doubleDefinition(kHighNeutralExtent, kNeutralZoneLabel, "Determines the range of the area considered as neutral.",
                    0.0, 0.0, 0.3),
        doubleDefinition(kHighRolloffOffset, "rolloff offset", "Compress the effect strength on the highest values.", 0.0,
                    -1.0, 0.0),
        doubleDefinition(kHighSubtractive, kSubtractiveLabel, "", 0.0, 0.0, 1.0),
        booleanDefinition(kMedEnabled, "enabled", "Enables midtones tinting.", true),
        doubleDefinition(kMedSat, "saturation", "Amount of saturation for the selected hue in the midtones.", 0.0, 0.0, 0.4),
        doubleDefinition(kMedHue, "hue", kHueHint, 69.0, 0.0, 360.0),
        doubleDefinition(kMedNeutralExtent, kNeutralZoneLabel,
                    "Determines the amount of effect neutralization around the mid-gray.", 0.0, 0.0, 0.8),
        doubleDefinition(kMedSubtractive, kSubtractiveLabel, "", 0.0, 0.0, 1.0),
        booleanDefinition(kLowEnabled, "enabled", "Enables shadows tinting.", true),
        doubleDefinition(kLowSat, "saturation", "Amount of saturation for the selected hue in the shadows.", 0.0, 0.0, 2.4),
        doubleDefinition(kLowHue, "hue", kHueHint, 205.0, 0.0, 360.0),
        doubleDefinition(kLowNeutralExtent, kNeutralZoneLabel, "Determines the range of the area considered as neutral.",
                    0.0, 0.0, 0.3),
        doubleDefinition(kLowOffset, "low offset", "Shifts the effect down the curve, allowing tinted blacks.", 0.0, -0.5,
                    0.5),
        doubleDefinition(kLowSubtractive, kSubtractiveLabel, "", 0.0, 0.0, 1.0),
        booleanDefinition(kGlobalTintEnabled, "enabled", "Enables global tinting.", false),
        doubleDefinition(kGlobalTintSat, "saturation", "Amount of saturation for the selected hue.", 0.0, 0.0, 0.5),
        doubleDefinition(kGlobalTintHue, "hue", kHueHint, 33.0, 0.0, 360.0),
        doubleDefinition(kGlobalHighOffset, "high offset",
                    "Protect highlights from global dominant, especially useful in HDR.", 0.0, -1.0, 0.0),
        doubleDefinition(kGlobalLowOffset, "low offset", "Protect low lights from global dominant.", 0.0, -1.0, 0.0),
        booleanDefinition(kUseCustomNeutralPoint, "use custom neutral point", "Shifts the value of the mid-gray value.",
                     false),
        doubleDefinition(kCustomNeutralPoint, "custom neutral point", "Custom value for the neutral gray target.", 0.414,
                    0.305, 0.695),
    };
}

// Creates the section's group, named by the module key plus the section's suffix, and defines each
// member from the table inside it. A member's definition must exist in `paramTable()`.
void describeSection(OFX::ImageEffectDescriptor& descriptor, const ModuleLayout& layout, const Section& section)
{
    OFX::GroupParamDescriptor& group =
        defineGroupParam(descriptor, ParamPlace{layout.group, layout.page},
                         std::string(DominantModule::kKey) + section.groupSuffix, section.label, true);
    const ParamPlace inSection{&group, layout.page};
    for (const char* name : section.members) {
        // Null entries in a section's member list are skipped, here and in `applySwitch`.
        if (!name)
            continue;
        PlacementOptions options;
        // Compared by content through string_view, so any pointer to the same name matches; only
        // the custom neutral point is defined with animation off.
        if (std::string_view(name) == kCustomNeutralPoint)
            options.animates = false;
        defineFromTable(descriptor, inSection, findDefinition(DominantModule::paramTable(), name), options);
    }
}

// A column skip followed by a row skip, which moves the next section into a new column.
void nextColumn(OFX::PageParamDescriptor& page)
{
    page.addColumnSkip();
    page.addRowSkip();
}

// Makes a section's parameters editable as its switch says; the switch itself stays editable.
void applySwitch(const ParamRegistry& registry, const Section& section, bool on)
{
    for (const char* name : section.members) {
        if (!name)
            continue;
        // A name that is not registered, or whose entry has no parameter, is skipped. The switch
        // is recognised by pointer, which matches because `name` comes from the same member array.
        if (const RegisteredParam* entry = registry.find(name); entry && entry->param)
            entry->param->setEnabled(name == section.members[0] ? true : on);
    }
}

} // namespace

// If the spline table fails to load, the module is still built and only logs an error.
// `splineTable()` then has no entries, and the math passes pixels through unchanged.
DominantModule::DominantModule(BasePlugin& plugin)
    : BaseModule(plugin), m_splineTableUse(SplineTableStore::process(), plugin.factory().getBundlePath())
{
    registerParams(paramTable());
    if (!m_splineTableUse.loaded())
        logMessage("Spline LUT loading failed", LogLevel::error, false);
    bindCommonParams(kKey, true);
}

DominantModule::~DominantModule() = default;

const ParamTable& DominantModule::paramTable()
{
    // A function-local static, built on the first call and shared by every instance afterwards.
    static const ParamTable table = makeTable();
    return table;
}

SplineTable DominantModule::splineTable()
{
    return SplineTableStore::process().table();
}

// Lays the page out as the module's blends and mask switches first, then highlights, midtones and
// shadows in their own columns, then the global tint below. The neutral point section is placed
// under the blends or at the end, depending on the host.
void DominantModule::describe(OFX::ImageEffectDescriptor& descriptor, OFX::GroupParamDescriptor* parent,
                              OFX::GroupParamDescriptor* childPresetsGroup)
{
    ModuleDescription description;
    description.key = kKey;
    description.groupLabel = "2. [1D] COLOR TONE CURVES";
    description.pageLabel = "1D: Color Tone";
    description.displayLabel = "[1D] color tone curves";
    const ModuleLayout layout = describeCommonParams(descriptor, description, parent, childPresetsGroup, nullptr);
    OFX::PageParamDescriptor& page = *layout.page;

    const ParamPlace inModule{layout.group, layout.page};
    for (const char* name : {kGlobalBlend, kSatBlend, kInvertSatBlend, kVisualizeSatBlend})
        defineFromTable(descriptor, inModule, findDefinition(paramTable(), name));
    // FilmLight hosts show the neutral point under the blends; others after the tint sections.
    if (hostIsFilmLight()) {
        // Two empty rows separate the neutral point section from the blends above it.
        page.addRowSkip();
        page.addRowSkip();
        describeSection(descriptor, layout, kNeutral);
    }
    nextColumn(page);
    describeSection(descriptor, layout, kHighlights);
    nextColumn(page);
    describeSection(descriptor, layout, kMidtones);
    nextColumn(page);
    describeSection(descriptor, layout, kShadows);
    page.addRowSkip();
    page.addRowSkip();
    describeSection(descriptor, layout, kGlobal);
    if (!hostIsFilmLight())
        describeSection(descriptor, layout, kNeutral);
}

void DominantModule::updateParamStates()
{
    // Resetting to -1 makes `moduleChanged` true on the next refresh, so every section's switch is
    // applied again even if its cached state matches.
    m_moduleState = -1;
    BaseModule::updateParamStates();
}

void DominantModule::refreshDependentParams(const OFX::InstanceChangedArgs&, int)
{
    // While the module is off, nothing is applied and the cached states are left as they are.
    if (!isEnabled())
        return;
    const OFXParamStore& store = paramStore();
    // The module was off (or its states were forgotten): every section is applied again.
    const bool moduleChanged = m_moduleState != 1;
    // Reads the section's switch, its first member, and applies it only when the module changed or
    // the switch differs from the cache. A cache of -1 never equals 0 or 1, so the first call
    // always applies.
    auto refresh = [&](const Section& section, std::int32_t& cached) {
        const bool on = store.getBool(section.members[0]);
        if (moduleChanged || cached != static_cast<std::int32_t>(on))
            applySwitch(registry(), section, on);
        cached = on ? 1 : 0;
    };
    refresh(kHighlights, m_highState);
    refresh(kMidtones, m_medState);
    refresh(kShadows, m_lowState);
    refresh(kGlobal, m_globalState);

    // The custom neutral point is editable only while its switch is on. The switch itself is never
    // disabled here.
    const bool useCustom = store.getBool(kUseCustomNeutralPoint);
    if (moduleChanged || m_neutralState != static_cast<std::int32_t>(useCustom)) {
        if (const RegisteredParam* entry = registry().find(kCustomNeutralPoint); entry && entry->param)
            entry->param->setEnabled(useCustom);
    }
    m_neutralState = useCustom ? 1 : 0;
    // Set last, after every section has been applied, so the next call applies only the switches
    // that change.
    m_moduleState = 1;
}

void DominantModule::writeSettingsBlock(double time, OndrelleModulesSettings& record) const
{
    record.dominantColors = buildDominantColorsBlock(paramStore(), time);
}

// Reads every parameter at `time`. Doubles are narrowed to float and booleans stored as is, and
// each of the block's fields is assigned from its parameter. The enable is the module's own switch
// only.
DominantColorsSettings buildDominantColorsBlock(const OFXParamStore& store, double time)
{
    auto number = [&](const char* name) { return static_cast<float>(store.getDoubleAt(name, time)); };
    auto flag = [&](const char* name) { return store.getBoolAt(name, time); };
    DominantColorsSettings block{};
    block.enabled = flag(kEnabled);
    block.global_blend = number(kGlobalBlend);
    block.sat_blend = number(kSatBlend);
    block.invertSatBlend = flag(kInvertSatBlend);
    block.visualizeSatBlend = flag(kVisualizeSatBlend);
    block.lowEnabled = flag(kLowEnabled);
    block.lowSat = number(kLowSat);
    block.lowHue = number(kLowHue);
    block.lowNeutralExtent = number(kLowNeutralExtent);
    block.lowOffset = number(kLowOffset);
    block.lowSubtractive = number(kLowSubtractive);
    block.medEnabled = flag(kMedEnabled);
    block.medSat = number(kMedSat);
    block.medHue = number(kMedHue);
    block.medNeutralExtent = number(kMedNeutralExtent);
    block.medSubtractive = number(kMedSubtractive);
    block.highEnabled = flag(kHighEnabled);
    block.highSat = number(kHighSat);
    block.highHue = number(kHighHue);
    block.highNeutralExtent = number(kHighNeutralExtent);
    block.highRolloffOffset = number(kHighRolloffOffset);
    block.highSubtractive = number(kHighSubtractive);
    block.globalTintEnabled = flag(kGlobalTintEnabled);
    block.globalTintSat = number(kGlobalTintSat);
    block.globalTintHue = number(kGlobalTintHue);
    block.globalHighOffset = number(kGlobalHighOffset);
    block.globalLowOffset = number(kGlobalLowOffset);
    block.useCustomNeutralPoint = flag(kUseCustomNeutralPoint);
    block.customNeutralPoint = number(kCustomNeutralPoint);
    return block;
}

} // namespace Vexa
