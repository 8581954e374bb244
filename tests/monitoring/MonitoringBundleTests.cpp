// The monitoring tools as a host sees them: the real bundle in our OpenFX host, the module's
// parameters as described, and the tools reaching a render through the settings record.

#include "Modules/ColorManagement/ColorManagementSettings.h"

#include "BundleTestSupport.h"

#include <OfxHost/Host.h>

#include <gtest/gtest.h>

namespace {

using ofxhost::ParamValue;

// Adds nothing of its own: the `instance` and `set` its tests use come from the SuiteBundleTest
// base, which takes this fixture as its template argument.
class MonitoringBundleTest : public plugintest::SuiteBundleTest<MonitoringBundleTest> {
};

// Pairs every described parameter whose name starts with gui_ (groups left out) with one row of
// the table, by position. For each it checks type, label, default, parent group, secret flag and
// that it does not animate, and for integer and double parameters a one-element min and max.
TEST_F(MonitoringBundleTest, EveryParameterSitsInItsGroupWithItsDefaultRangeAndVisibility)
{
    // One row per parameter; value is the default (0 or 1 for booleans, the option index for
    // choices), and min and max are read only for integer and double rows.
    struct Expected {
        const char* name;
        const char* type;
        const char* label;
        double value;
        double min;
        double max;
        const char* parent;
        bool secret;
    };
    // Rows take their type from these four pointers, which lets the check further down compare
    // types by pointer.
    const char* bool_ = kOfxParamTypeBoolean;
    const char* int_ = kOfxParamTypeInteger;
    const char* double_ = kOfxParamTypeDouble;
    const char* choice_ = kOfxParamTypeChoice;
    // Order matters: row i is checked against the i-th gui_ parameter the instance lists, so a new
    // parameter goes in at the place where it is described.
    const Expected params[] = {
        {"gui_enabled", bool_, "\xF0\x9F\x92\xA1 show/hide monitoring tools", 0, 0, 0, "group_gui_module", false},
        {"gui_showCurves", bool_, "[1D] display curves", 0, 0, 0, "group_gui_module", false},
        {"gui_showCube", bool_, "[3D] display cube", 0, 0, 0, "group_gui_module", false},
        {"gui_displayGrayscale", bool_, "[1D] display grayscale", 0, 0, 0, "group_gui_module", false},
        {"gui_showContrastSteps", bool_, "[1D] display contrast steps", 0, 0, 0, "group_gui_module", true},
        {"gui_showColorPatches", bool_, "[1D] display color tone targets", 0, 0, 0, "group_gui_module", false},
        {"gui_showPatches3d", bool_, "[3D] display 3D patches", 0, 0, 0, "group_gui_module", false},
        {"gui_showOffsetWidth", int_, "offset tools width", 0, 0, 400, "group_gui_module", false},
        {"gui_showOffsetHeight", int_, "offset tools height", 0, 0, 150, "group_gui_module", false},
        {"gui_showScaleFactor", double_, "drawing scale factor", 0.33, 0.2, 0.8, "group_gui_module", false},
        {"gui_curveExtended", bool_, "extended curve", 0, 0, 0, "gui_curveGPD", false},
        {"gui_curveDisplayOptions", choice_, "display curve", 0, 0, 0, "gui_curveGPD", false},
        {"gui_curveBGopacity", double_, "curve bg opacity", 0.5, 0, 1, "gui_curveGPD", true},
        {"gui_cubeVertices", bool_, "show displacement vertices", 1, 0, 0, "gui_cubeGPD", false},
        {"gui_cubeRotationX", double_, "rotation x", 180, 0, 360, "gui_cubeGPD", false},
        {"gui_cubeRotationY", double_, "rotation y", 180, 0, 360, "gui_cubeGPD", false},
        {"gui_cubeRotationZ", double_, "rotation z", 2, 0, 360, "gui_cubeGPD", true},
        {"gui_cubeZoom", double_, "cube zoom", 1, 0, 2, "gui_cubeGPD", false},
        {"gui_cubeBlendAll", double_, "transforms blend", 1, 0, 1, "gui_cubeGPD", false},
        {"gui_cubeBgOpacity", double_, "cube bg opacity", 0.5, 0, 1, "gui_cubeGPD", true},
        {"gui_cubeDisplayOptions", choice_, "cube display options", 0, 0, 0, "gui_cubeGPD", true},
        {"gui_patches3dDisplayOptions", choice_, "display 3D patches", 0, 0, 0, "gui_patternsGPD", false},
        {"gui_patches3dSaturation", int_, "3D patches saturation", 2, 0, 3, "gui_patternsGPD", false},
    };
    std::vector<std::string> described;
    // rfind at position 0 is a prefix test; the type check then drops groups such as gui_curveGPD,
    // whose names also start with gui_.
    for (const ofxhost::ParamInfo& info : instance->params())
        if (info.name.rfind("gui_", 0) == 0 && info.type != kOfxParamTypeGroup)
            described.push_back(info.name);
    // ASSERT, not EXPECT: with a different count the loop below would index past the table.
    ASSERT_EQ(described.size(), std::size(params));
    for (size_t i = 0; i < described.size(); ++i) {
        const Expected& e = params[i];
        EXPECT_EQ(described[i], e.name);
        // Looked up by the expected name, so a parameter out of order fails only the name check
        // above and its other fields are still checked.
        const ofxhost::ParamInfo info = instance->param(e.name);
        EXPECT_EQ(info.type, e.type) << e.name;
        EXPECT_EQ(info.label, e.label) << e.name;
        EXPECT_EQ(info.defaultValue.at(), e.value) << e.name;
        EXPECT_EQ(info.parent, e.parent) << e.name;
        EXPECT_EQ(info.secret, e.secret) << e.name;
        EXPECT_FALSE(info.animates) << e.name;
        // A pointer comparison, true only because every row's type is one of the aliases above; a
        // row given a string literal would skip the range check.
        if (e.type == int_ || e.type == double_) {
            // min and max are vectors with one entry per dimension; these parameters have one.
            EXPECT_EQ(info.min, std::vector<double>{e.min}) << e.name;
            EXPECT_EQ(info.max, std::vector<double>{e.max}) << e.name;
        }
    }
    // Options in index order: index 1 of gui_curveDisplayOptions is "contrast only".
    EXPECT_EQ(instance->param("gui_curveDisplayOptions").options, (std::vector<std::string>{"all", "contrast only"}));
    EXPECT_EQ(instance->param("gui_cubeDisplayOptions").options, (std::vector<std::string>{"side by side", "on top"}));
    EXPECT_EQ(instance->param("gui_patches3dDisplayOptions").options,
              (std::vector<std::string>{"colorchecker", "munsell hue swipe", "munsell green swipe"}));
    EXPECT_EQ(instance->param("group_gui_module").label, "MONITORING TOOLS");
    // Each sub-group must itself hang from group_gui_module, making the panel two levels deep.
    for (const auto& [group, label] : {std::pair{"gui_curveGPD", "curves"}, std::pair{"gui_cubeGPD", "cube"},
                                       std::pair{"gui_patternsGPD", "patterns and patches"}}) {
        const ofxhost::ParamInfo info = instance->param(group);
        EXPECT_EQ(info.label, label);
        EXPECT_EQ(info.parent, "group_gui_module");
    }
}

// With colour management on ACEScct AP1 and contrast off, the grayscale ramp is asked for while
// the tools are off, so only gui_enabled decides whether it shows.
TEST_F(MonitoringBundleTest, TheRampReachesTheRenderOnlyWhileTheToolsAreShown)
{
    set("colorManagement_cmsChoices", Vexa::kCmsAcescctAp1);
    set("contrast_enabled", 0);
    set("gui_displayGrayscale", 1);
    const int width = 64;
    const int height = 40;
    ofxhost::Image source = ofxhost::Image::rgba(width, height);
    // A uniform 0.7 source: any pixel read back as something else was written by the tools.
    source.fill(0.7f, 0.7f, 0.7f, 1.0f);
    // Renders the whole frame again on each call (time 0, render scale 1, full window), so every
    // set before it takes effect, and returns the red channel at (x, y).
    const auto renderPixel = [&](int x, int y) {
        ofxhost::Image output = ofxhost::Image::rgba(width, height);
        EXPECT_EQ(instance->render(0.0, {1.0, 1.0}, {0, 0, width, height}, source, output), kOfxStatOK);
        return output.floatPixel(x, y)[0];
    };
    // Tools off: the source value comes back.
    EXPECT_NEAR(renderPixel(16, 1), 0.7f, 1e-6f);
    set("gui_enabled", 1);
    // The ramp's value is x over the width: 16 / 64 = 0.25.
    EXPECT_NEAR(renderPixel(16, 1), 16.0f / width, 1e-6f);
    // Row 20 lies outside the ramp's band, which covers row 1, so it keeps the source.
    EXPECT_NEAR(renderPixel(16, height / 2), 0.7f, 1e-6f);
    // Switching the look off leaves the tools on.
    set("global_enabled", 0);
    // Still drawn with the look off: 48 / 64 = 0.75, on row 0.
    EXPECT_NEAR(renderPixel(48, 0), 48.0f / width, 1e-6f);
}

} // namespace
