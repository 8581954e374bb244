// "[3D] vertex" through the real bundle: the summit reset buttons, the greying that follows the
// summit and enhance switches, the layout on both kinds of host, and the block a render uses.
#include "BundleRender.h"
#include "BundleTestSupport.h"

#include <cuda_runtime.h>
#include <gmock/gmock.h>

#include <cmath>

namespace plugintest {
namespace {

using ::testing::ElementsAreArray;
using ofxhost::ParamInfo;
using ofxhost::ParamValue;

// The identifier that both createPlugin and the layout test use to open the plugin.
constexpr const char* kPluginId = "vexa.ondrelle.1.5";
// Summit letters used as parameter prefixes, in the form tf3D_<letter><suffix>.
constexpr const char* kLetters[] = {"r", "g", "b", "c", "m", "y"};
// The twelve suffixes of one summit that its reset button must restore.
constexpr const char* kFamily[] = {"Enabled",    "DeltaHue", "DeltaSat",   "DeltaBright",
                                   "ColorBoost", "CD",       "LowSat",     "SatRolloff",
                                   "Bleach",     "SatRolloffThreshold", "BleachBrightThreshold",
                                   "BleachChromaThreshold"};
// The eight summit values that the summit's switch greys out, along with its reset button.
constexpr const char* kGroupValues[] = {"DeltaHue", "DeltaSat", "DeltaBright", "ColorBoost",
                                        "CD",       "LowSat",   "SatRolloff",  "Bleach"};
// Threshold suffixes that stay editable when the summit is switched off.
constexpr const char* kThresholds[] = {"SatRolloffThreshold", "BleachBrightThreshold", "BleachChromaThreshold"};
// The eight enhance values that the enhance switch greys.
constexpr const char* kEnhanceValues[] = {"tf3D_gEnhancer",   "tf3D_gCenter",  "tf3D_skinDensity", "tf3D_skinHue",
                                          "tf3D_skinSat",     "tf3D_lipsDensity", "tf3D_lipsHue",  "tf3D_lipsSat"};

std::string summitParam(const std::string& letter, const std::string& suffix)
{
    // For example, ("g", "DeltaSat") gives "tf3D_gDeltaSat".
    return "tf3D_" + letter + suffix;
}

bool isValueParam(const ParamInfo& p)
{
    // Only doubles and booleans hold values the tests set and compare; buttons, groups and pages
    // are skipped.
    return p.type == kOfxParamTypeDouble || p.type == kOfxParamTypeBoolean;
}

// A value plainly away from the default and inside the range.
ParamValue changedValue(const ParamInfo& p)
{
    // A boolean flips, and a double moves halfway toward its max, or toward its min when max is
    // not above the default. For example, default 0 with max 1 gives 0.5. The result is
    // deterministic, so the green-reset test can recompute the expected value for every parameter.
    const double d = p.defaultValue.at();
    if (p.type == kOfxParamTypeBoolean)
        return ParamValue::number(d != 0.0 ? 0.0 : 1.0);
    const double toward = p.max.at(0) > d ? p.max.at(0) : p.min.at(0);
    return ParamValue::number(d + 0.5 * (toward - d));
}

class TF3DModuleBundleTest : public BundleTest {
protected:
    ofxhost::Instance& createPlugin(ofxhost::HostOptions options = {})
    {
        return create(PLUGIN_BUNDLE, kPluginId, std::move(options));
    }

    // Reads the enabled flag of the parameter on the fixture's current instance.
    bool editable(const std::string& name) const { return instance_->param(name).enabled; }

    // Which of the summit's parameters are editable, in the order switch, reset button, group
    // values, thresholds.
    std::vector<bool> summitEditability(const std::string& letter) const
    {
        // Entry 0 is the switch and entry 1 the reset button; the eight group values and three
        // thresholds follow in array order.
        std::vector<bool> states{editable(summitParam(letter, "Enabled")), editable(summitParam(letter, "VerticeReset"))};
        for (const char* suffix : kGroupValues)
            states.push_back(editable(summitParam(letter, suffix)));
        for (const char* suffix : kThresholds)
            states.push_back(editable(summitParam(letter, suffix)));
        return states;
    }

    std::vector<float4> render(const std::vector<float4>& pixels) { return renderRow(*instance_, pixels); }
};

float largestDifference(float4 a, float4 b)
{
    // Alpha is ignored; only the three colour channels are compared.
    return std::fmax(std::fabs(a.x - b.x), std::fmax(std::fabs(a.y - b.y), std::fabs(a.z - b.z)));
}

TEST_F(TF3DModuleBundleTest, GreenResetRestoresExactlyTheGreenFamily)
{
    ofxhost::Instance& instance = createPlugin();
    std::vector<ParamInfo> moduleParams;
    for (const ParamInfo& p : instance.params())
        if (p.name.rfind("tf3D_", 0) == 0 && isValueParam(p))
            moduleParams.push_back(p);
    for (const ParamInfo& p : moduleParams)
        ASSERT_EQ(instance.setValue(p.name, changedValue(p)), kOfxStatOK) << p.name;

    ASSERT_EQ(instance.pressButton("tf3D_gVerticeReset"), kOfxStatOK);

    std::vector<std::string> green;
    for (const char* suffix : kFamily)
        green.push_back(summitParam("g", suffix));
    for (const ParamInfo& p : moduleParams) {
        const bool inGreen = std::find(green.begin(), green.end(), p.name) != green.end();
        // Parameters outside the green family must still hold the value set before the reset,
        // which changedValue recomputes.
        const ParamValue want = inGreen ? p.defaultValue : changedValue(p);
        EXPECT_EQ(instance.value(p.name).at(), want.at()) << p.name << (inGreen ? " (green)" : "");
    }
    // Its switch came back on, so the green values can be edited again (the module is off).
    set("tf3D_enabled", 1.0);
    EXPECT_TRUE(editable("tf3D_gDeltaSat"));
}

TEST_F(TF3DModuleBundleTest, SummitSwitchGreysItsGroupAndButtonButNotItsThresholds)
{
    createPlugin();
    // 2 + 8 + 3 = 13 entries, one per parameter summitEditability reads.
    const std::vector<bool> allEditable(2 + std::size(kGroupValues) + std::size(kThresholds), true);
    std::vector<bool> switchedOff = allEditable;
    // Entries 1 to 9, the reset button and the eight group values, turn false; the switch at 0 and
    // the thresholds at 10 to 12 stay true.
    std::fill(switchedOff.begin() + 1, switchedOff.begin() + 1 + 1 + std::size(kGroupValues), false);

    for (const char* letter : kLetters) {
        SCOPED_TRACE(letter);
        EXPECT_EQ(summitEditability(letter), allEditable);
        set(summitParam(letter, "Enabled"), 0.0);
        EXPECT_EQ(summitEditability(letter), switchedOff);
        // Switching one summit off must not grey any other summit's parameters.
        for (const char* other : kLetters) {
            if (std::string(other) != letter) {
                EXPECT_EQ(summitEditability(other), allEditable) << other;
            }
        }
        set(summitParam(letter, "Enabled"), 1.0);
        EXPECT_EQ(summitEditability(letter), allEditable);
    }
}

TEST_F(TF3DModuleBundleTest, EnhanceSwitchGreysTheEnhanceValuesButNotItself)
{
    createPlugin();
    // Off first, then on: the switch itself stays editable both times, and the values follow it.
    for (const double on : {0.0, 1.0}) {
        set("tf3D_enhance_enabled", on);
        EXPECT_TRUE(editable("tf3D_enhance_enabled"));
        for (const char* name : kEnhanceValues)
            EXPECT_EQ(editable(name), on != 0.0) << name;
    }
}

TEST_F(TF3DModuleBundleTest, GreyingOfASwitchedOffSummitSurvivesTheModuleAndGroupSwitches)
{
    createPlugin();
    set("tf3D_rEnabled", 0.0);
    set("tf3D_enhance_enabled", 0.0);

    set("tf3D_enabled", 0.0);
    // With the module off, everything here is greyed, including summit switches, thresholds and
    // the enhance switch.
    for (const char* name : {"tf3D_rEnabled", "tf3D_gEnabled", "tf3D_gDeltaSat", "tf3D_rSatRolloffThreshold",
                             "tf3D_enhance_enabled", "tf3D_globalBlend"})
        EXPECT_FALSE(editable(name)) << name;
    EXPECT_FALSE(editable("tf3D_gVerticeReset"));

    set("tf3D_enabled", 1.0);
    // The 1D switch re-applies the 3D group's state too; neither may undo the summit's greying.
    set("global_group_1D_enabled", 0.0);
    set("global_group_1D_enabled", 1.0);
    // After the module comes back on and the 1D group is toggled, red's switch is editable again,
    // but its values and button stay greyed because red is still off. Green is editable, and the
    // enhance values stay greyed because enhance is off.
    EXPECT_TRUE(editable("tf3D_rEnabled"));
    EXPECT_FALSE(editable("tf3D_rDeltaSat"));
    EXPECT_FALSE(editable("tf3D_rVerticeReset"));
    EXPECT_TRUE(editable("tf3D_gDeltaSat"));
    EXPECT_TRUE(editable("tf3D_gVerticeReset"));
    EXPECT_FALSE(editable("tf3D_skinHue"));
    EXPECT_TRUE(editable("tf3D_globalBlend"));
}

// The summits page and where the enhance group stands, on a FilmLight host and on another.
TEST_F(TF3DModuleBundleTest, LayoutOnBothKindsOfHost)
{
    struct HostCase {
        bool filmLight;
        std::vector<std::string> summitsPage;
        std::string enhanceParent, enhancePage, redLabel, moduleLabel;
    };
    // Skip markers on a page; they are kept in the comparison because they place the summit groups
    // in rows and columns.
    const std::string row = kOfxParamPageSkipRow, column = kOfxParamPageSkipColumn;
    const HostCase cases[] = {
        {false,
         {"tf3DParamsGroupr", "tf3DParamsGroupy", row, column, "tf3DParamsGroupg", "tf3DParamsGroupc", row, column,
          "tf3DParamsGroupb", "tf3DParamsGroupm"},
         "tf3DAdvancedGPD",
         "advSettingsPage",
         "🔴 Red",
         "3. [3D] VERTEX TRANSFORMATIONS"},
        {true,
         {"3. [3D] VERTEX TRANSFORMATIONS – SUMMITS", "tf3DParamsGroupr", "tf3DParamsGroupy", row, column,
          "tf3DParamsGroupg", "tf3DParamsGroupc", row, column, "tf3DParamsGroupb", "tf3DParamsGroupm"},
         "group_tf3D_module",
         "page_tf3D_module",
         " Red",
         "3. [3D] VERTEX TRANSFORMATIONS  GLOBAL & ENHANCE"},
    };
    // Each case opens the bundle with its own host option and closes it at the end, so the next
    // case starts from a fresh bundle.
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.filmLight ? "FilmLight host" : "other host");
        ofxhost::HostOptions options;
        options.filmLight = c.filmLight;
        ofxhost::Plugin& plugin = open(PLUGIN_BUNDLE, kPluginId, options);
        ASSERT_EQ(plugin.describeInContext(kFilter), kOfxStatOK);
        const std::vector<ParamInfo> params = plugin.params(kFilter);

        std::vector<std::string> summitEntries;
        for (const std::string& child : findParam(params, "VtxSummits_Page").pageChildren)
            if (child == row || child == column || findParam(params, child).type == kOfxParamTypeGroup)
                summitEntries.push_back(child);
        EXPECT_THAT(summitEntries, ElementsAreArray(c.summitsPage));

        EXPECT_EQ(findParam(params, "tf3DParamsGroup_enhance").parent, c.enhanceParent);
        const std::vector<std::string>& enhancePage = findParam(params, c.enhancePage).pageChildren;
        EXPECT_NE(std::find(enhancePage.begin(), enhancePage.end(), "tf3D_lipsSat"), enhancePage.end());
        EXPECT_EQ(findParam(params, "tf3DParamsGroupr").label, c.redLabel);
        EXPECT_EQ(findParam(params, "group_tf3D_module").label, c.moduleLabel);
        // On both host kinds, green's bleach chroma threshold sits under bleachSettingsModule.
        EXPECT_EQ(findParam(params, "tf3D_gBleachChromaThreshold").parent, "bleachSettingsModule");
        closeBundle();
    }
}

// A summit's brightness moves its corner of the cube only while the summit is on; the value
// itself stays as set.
TEST_F(TF3DModuleBundleTest, RenderMovesASummitsCornerOnlyWhileTheSummitIsOn)
{
    createPlugin();
    // One reddish and one bluish pixel; red is the largest component only in the first.
    const std::vector<float4> pixels = {make_float4(0.8f, 0.2f, 0.15f, 1.0f), make_float4(0.15f, 0.2f, 0.8f, 1.0f)};
    const std::vector<float4> plain = render(pixels);
    // The roll-off at its defaults holds saturated colours back by a few 1e-4.
    EXPECT_LT(largestDifference(plain[0], pixels[0]), 1e-3f);
    EXPECT_LT(largestDifference(plain[1], pixels[1]), 1e-3f);

    set("tf3D_rDeltaBright", 0.3);
    const std::vector<float4> brighter = render(pixels);
    // Raising red's brightness by 0.3 lifts the red pixel's red channel by more than 0.05.
    EXPECT_GT(brighter[0].x - plain[0].x, 0.05f);
    EXPECT_LT(largestDifference(brighter[1], plain[1]), 1e-4f) << "blue's tetrahedra do not touch red";

    set("tf3D_rEnabled", 0.0);
    // Switching red off returns the red pixel to the plain render, while the brightness value
    // itself stays at 0.3.
    EXPECT_LT(largestDifference(render(pixels)[0], plain[0]), 1e-4f);
    EXPECT_EQ(instance_->value("tf3D_rDeltaBright").at(), 0.3);
}

} // namespace
} // namespace plugintest
