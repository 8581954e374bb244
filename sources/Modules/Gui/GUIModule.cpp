/*
 * Defines the monitoring tools: a static table of switches, numbers and choices, laid out as a
 * MONITORING TOOLS group with three sub-groups, and read back into the GuiSettings block for a
 * render time. The constructor registers the table. describe places the ten group-level
 * parameters, then builds each sub-group and places its members, marking the kHiddenParams names
 * secret. refreshDependentParams enables a sub-group's parameters only while its shownBy switch is
 * on. buildGuiBlock reads every value into the block. The name constants are the only link between
 * table, layout, refresh and block.
 */
#include "GUIModule.h"

#include "Framework/ParamDefiners.h"
#include "Settings/OndrelleModulesSettings.h"

#include <initializer_list>
#include <string_view>

namespace Vexa {

namespace {

constexpr const char* kEnabled = "gui_enabled";
constexpr const char* kShowCurves = "gui_showCurves";
constexpr const char* kShowCube = "gui_showCube";
constexpr const char* kDisplayGrayscale = "gui_displayGrayscale";
constexpr const char* kShowContrastSteps = "gui_showContrastSteps";
constexpr const char* kShowColorPatches = "gui_showColorPatches";
constexpr const char* kShowPatches3d = "gui_showPatches3d";
constexpr const char* kOffsetWidth = "gui_showOffsetWidth";
constexpr const char* kOffsetHeight = "gui_showOffsetHeight";
constexpr const char* kScaleFactor = "gui_showScaleFactor";
constexpr const char* kCurveExtended = "gui_curveExtended";
constexpr const char* kCurveDisplayOptions = "gui_curveDisplayOptions";
constexpr const char* kCurveBGopacity = "gui_curveBGopacity";
constexpr const char* kCubeVertices = "gui_cubeVertices";
constexpr const char* kCubeRotationX = "gui_cubeRotationX";
constexpr const char* kCubeRotationY = "gui_cubeRotationY";
constexpr const char* kCubeRotationZ = "gui_cubeRotationZ";
constexpr const char* kCubeZoom = "gui_cubeZoom";
constexpr const char* kCubeBlendAll = "gui_cubeBlendAll";
constexpr const char* kCubeBgOpacity = "gui_cubeBgOpacity";
constexpr const char* kCubeDisplayOptions = "gui_cubeDisplayOptions";
constexpr const char* kPatches3dDisplayOptions = "gui_patches3dDisplayOptions";
constexpr const char* kPatches3dSaturation = "gui_patches3dSaturation";

constexpr const char* kModuleGroup = "group_gui_module";
constexpr const char* kCurvesGroup = "gui_curveGPD";
constexpr const char* kCubeGroup = "gui_cubeGPD";
constexpr const char* kPatternsGroup = "gui_patternsGPD";

// The viewer's rotation parameters read 180° for its resting view; the block holds the turn
// away from the camera's own axes.
constexpr double kCubeRotationXOrigin = 115.0;
constexpr double kCubeRotationYOrigin = 178.0;

// Not in presets (the tools are not part of a look), editable while the tools are shown, no
// reset button, and a change re-evaluates the sub-groups' states.
constexpr ParamFlags kToolFlags{0, 1, 0, 1};

// Each helper stamps kToolFlags on its definition; only the enable switch below alters them.
ParamDefinition boolean(const char* name, const char* label, const char* hint, bool value)
{
    return booleanDefinition(name, label, hint, value, kToolFlags);
}

ParamDefinition number(const char* name, const char* label, const char* hint, double value, double min, double max)
{
    return doubleDefinition(name, label, hint, value, min, max, kToolFlags);
}

// Integers start at 0 and take their top as a double. For example, the width offset runs from 0 to
// 400, and the 3D patches saturation from 0 to 3 with default 2.
ParamDefinition integer(const char* name, const char* label, const char* hint, std::int32_t value, double max)
{
    ParamDefinition d;
    d.name = name;
    d.type = ParamKind::Integer;
    d.label = label;
    d.hint = hint;
    d.defaultValue = value;
    d.min = 0.0;
    d.max = max;
    d.flags = kToolFlags;
    return d;
}

// The default is always the first option, and the top index is one less than the option count. The
// three-option patches choice therefore ranges from 0 to 2. Options keep their listed order, and
// that position is the index the block receives.
ParamDefinition choice(const char* name, const char* label, std::initializer_list<const char*> options)
{
    ParamDefinition d;
    d.name = name;
    d.type = ParamKind::Choice;
    d.label = label;
    d.defaultValue = std::int32_t{0};
    d.min = 0.0;
    d.max = static_cast<double>(options.size()) - 1.0;
    for (const char* option : options)
        d.options.emplace_back(option);
    d.flags = kToolFlags;
    return d;
}

ParamTable makeTable()
{
    ParamDefinition enabled = boolean(kEnabled, "\xF0\x9F\x92\xA1 show/hide monitoring tools", "", false);
    // Under kToolFlags, parameters are editable only while the tools are shown. Clearing
    // followsEnable exempts the switch itself, so it stays editable while the tools are hidden.
    enabled.flags.followsEnable = 0;
    return {
        enabled,
        boolean(kShowCurves, "[1D] display curves", "Displays the 1D curves.", false),
        boolean(kShowCube, "[3D] display cube", "Displays the cube volume visualization.", false),
        boolean(kDisplayGrayscale, "[1D] display grayscale", "Displays a digital grayscale.", false),
        boolean(kShowContrastSteps, "[1D] display contrast steps", "Displays a digital contrast scale.", false),
        boolean(kShowColorPatches, "[1D] display color tone targets", "Displays three color patches.", false),
        boolean(kShowPatches3d, "[3D] display 3D patches", "Displays a digital color chart.", false),
        integer(kOffsetWidth, "offset tools width", "Offsets tools width.", 0, 400.0),
        integer(kOffsetHeight, "offset tools height", "Offsets tools height.", 0, 150.0),
        number(kScaleFactor, "drawing scale factor", "Scale the size of the side drawing.", 0.33, 0.2, 0.8),
        boolean(kCurveExtended, "extended curve", "Extends curve above 100% ACEScct value.", false),
        choice(kCurveDisplayOptions, "display curve", {"all", "contrast only"}),
        number(kCurveBGopacity, "curve bg opacity", "", 0.5, 0.0, 1.0),
        boolean(kCubeVertices, "show displacement vertices", "Shows displacement of colors through all transforms.",
                true),
        number(kCubeRotationX, "rotation x", "Rotate the cube on its x axis.", 180.0, 0.0, 360.0),
        number(kCubeRotationY, "rotation y", "Rotate the cube on its y axis.", 180.0, 0.0, 360.0),
        number(kCubeRotationZ, "rotation z", "Rotate the cube on its z axis.", 2.0, 0.0, 360.0),
        number(kCubeZoom, "cube zoom", "Zoom in or out.", 1.0, 0.0, 2.0),
        number(kCubeBlendAll, "transforms blend", "Blend all the transformations.", 1.0, 0.0, 1.0),
        number(kCubeBgOpacity, "cube bg opacity", "Cube background opacity.", 0.5, 0.0, 1.0),
        choice(kCubeDisplayOptions, "cube display options", {"side by side", "on top"}),
        choice(kPatches3dDisplayOptions, "display 3D patches", {"colorchecker", "munsell hue swipe", "munsell green swipe"}),
        integer(kPatches3dSaturation, "3D patches saturation", "3D patches saturation.", 2, 3.0),
    };
}

// Secret parameters keep their defaults unless a host or a project sets them.
constexpr const char* kHiddenParams[] = {kShowContrastSteps, kCurveBGopacity, kCubeRotationZ, kCubeBgOpacity,
                                         kCubeDisplayOptions};

// Compares contents through string_view rather than pointers, so a name matches whichever copy of
// the string it points at. A linear scan covers the five entries.
bool isHidden(const char* name)
{
    for (const char* hidden : kHiddenParams)
        if (std::string_view(hidden) == name)
            return true;
    return false;
}

// A sub-group of the tools: its script name, its label, the switch that enables its parameters,
// and those parameters in display order.
struct SubGroup {
    const char* name;
    const char* label;
    const char* shownBy; // the switch whose tool the sub-group sets up
    std::initializer_list<const char*> params;
};

// The patterns group is governed by the 3D patches switch alone. The grayscale, contrast and
// colour patch switches have no sub-group.
const SubGroup kSubGroups[] = {
    {kCurvesGroup, "curves", kShowCurves, {kCurveExtended, kCurveDisplayOptions, kCurveBGopacity}},
    {kCubeGroup,
     "cube",
     kShowCube,
     {kCubeVertices, kCubeRotationX, kCubeRotationY, kCubeRotationZ, kCubeZoom, kCubeBlendAll, kCubeBgOpacity,
      kCubeDisplayOptions}},
    {kPatternsGroup, "patterns and patches", kShowPatches3d, {kPatches3dDisplayOptions, kPatches3dSaturation}},
};

// Placed directly in the module group, in this order. Together with kSubGroups, these lists place
// each of the table's 23 entries exactly once. A parameter left out of both is registered but
// never defined for the host.
constexpr const char* kGroupParams[] = {kEnabled,          kShowCurves,        kShowCube,     kDisplayGrayscale,
                                        kShowContrastSteps, kShowColorPatches, kShowPatches3d, kOffsetWidth,
                                        kOffsetHeight,      kScaleFactor};

} // namespace

GUIModule::GUIModule(BasePlugin& plugin) : BaseModule(plugin)
{
    registerParams(paramTable());
    bindCommonParams(kKey, false);
}

GUIModule::~GUIModule() = default;

const ParamTable& GUIModule::paramTable()
{
    // Built on first use and shared by registration and describe.
    static const ParamTable table = makeTable();
    return table;
}

void GUIModule::describe(OFX::ImageEffectDescriptor& descriptor, OFX::PageParamDescriptor* page)
{
    OFX::GroupParamDescriptor& group =
        defineGroupParam(descriptor, ParamPlace{nullptr, page}, kModuleGroup, "MONITORING TOOLS", false);
    // Applied to every placement, so none of the tools' parameters animates.
    PlacementOptions fixed;
    fixed.animates = false;
    auto place = [&](OFX::GroupParamDescriptor& parent, const char* name) {
        OFX::ParamDescriptor& param =
            defineFromTable(descriptor, ParamPlace{&parent, page}, findDefinition(paramTable(), name), fixed);
        // Secret is set after the definition, so hidden parameters are defined like the others and
        // only kept out of view.
        if (isHidden(name))
            param.setIsSecret(true);
    };
    for (const char* name : kGroupParams)
        place(group, name);
    // Each sub-group hangs off the module group without a page of its own; its members are placed
    // on the module's page.
    for (const SubGroup& sub : kSubGroups) {
        OFX::GroupParamDescriptor& subGroup =
            defineGroupParam(descriptor, ParamPlace{&group, nullptr}, sub.name, sub.label, false);
        for (const char* name : sub.params)
            place(subGroup, name);
    }
}

void GUIModule::refreshDependentParams(const OFX::InstanceChangedArgs&, int)
{
    // While the module is off, the sub-group states are left as they were.
    if (!isEnabled())
        return;
    for (const SubGroup& sub : kSubGroups) {
        // A switch that is not registered counts as off, and a registered one is read at its
        // current value rather than at a time. Parameters without a host handle are skipped.
        const bool on = registry().contains(sub.shownBy) && paramStore().getBool(sub.shownBy);
        for (const char* name : sub.params)
            if (const RegisteredParam* entry = registry().find(name); entry && entry->param)
                entry->param->setEnabled(on);
    }
}

void GUIModule::writeSettingsBlock(double time, OndrelleModulesSettings& record) const
{
    record.gui = buildGuiBlock(paramStore(), time);
}

// Choices and integers are read through getIntAt, switches through getBoolAt, and numbers through
// getDoubleAt, narrowed to float.
GuiSettings buildGuiBlock(const OFXParamStore& store, double time)
{
    auto value = [&](const char* name) { return static_cast<float>(store.getDoubleAt(name, time)); };
    auto flag = [&](const char* name) { return store.getBoolAt(name, time); };
    auto index = [&](const char* name) { return store.getIntAt(name, time); };
    GuiSettings block = guiStartSettings();
    block.enabled = flag(kEnabled);
    block.displayGrayscale = flag(kDisplayGrayscale);
    block.showContrastSteps = flag(kShowContrastSteps);
    block.showColorPatches = flag(kShowColorPatches);
    block.showCurves = flag(kShowCurves);
    block.curveDisplayOptions = index(kCurveDisplayOptions);
    block.showPatches3d = flag(kShowPatches3d);
    block.patches3dDisplayOptions = index(kPatches3dDisplayOptions);
    block.patches3dSaturation = index(kPatches3dSaturation);
    block.offsetWidth = index(kOffsetWidth);
    block.offsetHeight = index(kOffsetHeight);
    block.curveBGopacity = value(kCurveBGopacity);
    block.curveExtended = flag(kCurveExtended);
    block.showCube = flag(kShowCube);
    block.cubeDisplayOptions = index(kCubeDisplayOptions);
    block.scaleFactor = value(kScaleFactor);
    // The two rotations are shifted by their origins: at the default 180, the block gets 180 − 115
    // = 65 for x and 180 − 178 = 2 for y. z is passed through unchanged, so its default of 2 stays
    // 2.
    block.cubeRotationX = static_cast<float>(store.getDoubleAt(kCubeRotationX, time) - kCubeRotationXOrigin);
    block.cubeRotationY = static_cast<float>(store.getDoubleAt(kCubeRotationY, time) - kCubeRotationYOrigin);
    block.cubeRotationZ = value(kCubeRotationZ);
    block.cubeZoom = value(kCubeZoom);
    block.cubeVertices = flag(kCubeVertices);
    block.cubeBlendAll = value(kCubeBlendAll);
    block.cubeBgOpacity = value(kCubeBgOpacity);
    return block;
}

} // namespace Vexa
