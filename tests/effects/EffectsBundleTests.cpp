// The effects module as a host sees it: the real bundle in our OpenFX host, its parameters as
// described, and a render in host memory through the stand-in.

#include "Modules/ColorManagement/ColorManagementSettings.h"

#include "BundleRender.h"
#include "BundleTestSupport.h"

#include <OfxHost/Host.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ofxhost::ParamValue;

// Fixture over the real bundle; the base supplies instance and set. renderGrey renders a one-pixel
// row and reads the red channel of its only pixel.
class EffectsBundleTest : public plugintest::SuiteBundleTest<EffectsBundleTest> {
protected:
    // Red of one grey pixel after the render.
    float renderGrey(float value)
    {
        return plugintest::renderRow(*instance, {make_float4(value, value, value, 1.0f)})[0].x;
    }
};

// Collects the effects double parameters in the order the host lists them and checks each against
// the table: label, default, a minimum of 0, maximum, display maximum equal to the maximum,
// animation, and parent group.
TEST_F(EffectsBundleTest, ParametersSitInTheirGroupsInTableOrder)
{
    struct Expected {
        const char* name;
        const char* label;
        double value;
        double max;
        const char* parent;
    };
    const Expected doubles[] = {
        {"effects_globalBlend", "global blend", 1.0, 1.0, "group_effects_module"},
        {"effects_freqBlend", "frequency blend", 0.0, 10.0, "group_effects_module"},
        {"effects_bleachBypass", "bleach strength", 0.0, 1.0, "bleachBypassParamsGPD"},
        {"effects_bleachHighlights", "highlights", 1.0, 1.0, "bleachBypassParamsGPD"},
        {"effects_bleachShadows", "shadows", 1.0, 1.0, "bleachBypassParamsGPD"},
        {"effects_bleachChroma", "chroma", 0.0, 1.0, "bleachBypassParamsGPD"},
    };
    std::vector<std::string> order;
    for (const ofxhost::ParamInfo& info : instance->params())
        if (info.name.rfind("effects_", 0) == 0 && info.type == kOfxParamTypeDouble)
            order.push_back(info.name);
    // Asserted rather than expected, so the index loop below never reads past the table.
    ASSERT_EQ(order.size(), std::size(doubles));
    for (size_t i = 0; i < order.size(); ++i) {
        const Expected& e = doubles[i];
        EXPECT_EQ(order[i], e.name);
        const ofxhost::ParamInfo info = instance->param(e.name);
        EXPECT_EQ(info.label, e.label) << e.name;
        EXPECT_EQ(info.defaultValue.at(), e.value) << e.name;
        EXPECT_EQ(info.min, std::vector<double>{0.0}) << e.name;
        EXPECT_EQ(info.max, std::vector<double>{e.max}) << e.name;
        EXPECT_EQ(info.displayMax, info.max) << e.name;
        EXPECT_TRUE(info.animates) << e.name;
        EXPECT_EQ(info.parent, e.parent) << e.name;
    }
    const ofxhost::ParamInfo bleach = instance->param("bleachBypassParamsGPD");
    EXPECT_EQ(bleach.label, "Bleach Bypass");
    EXPECT_EQ(bleach.parent, "group_effects_module");
    const ofxhost::ParamInfo group = instance->param("group_effects_module");
    EXPECT_EQ(group.label, "4. [3D] EFFECTS");
    EXPECT_EQ(instance->param("page_effects_module").label, "3D: Effects");
    EXPECT_EQ(instance->param("effects_enabled").defaultValue.at(), 1.0);
    EXPECT_EQ(instance->param("last_effects_preset").label, "[3D] effects");
}

// The bundle's defaults plus bleach 1.0 give full strength on both ranges, no chroma emphasis and
// full blend. So grey 0.7 should land on the 0.9428 that the math test expects for the same
// settings.
TEST_F(EffectsBundleTest, BleachReachesTheImageUnlessASwitchOrTheBlendTakesItAway)
{
    set("colorManagement_cmsChoices", Vexa::kCmsAcescctAp1);
    set("contrast_enabled", 0);
    // The value with no bleach is the reference that each of the three switches below must
    // restore.
    const float before = renderGrey(0.7f);
    set("effects_bleachBypass", 1.0);
    EXPECT_NEAR(renderGrey(0.7f), 0.9428f, 1e-4f);

    set("effects_globalBlend", 0.0);
    // Global blend 0, the 3D group switch and the module switch are each tried alone. Each is
    // restored before the next, so each one on its own must remove the bleach.
    EXPECT_NEAR(renderGrey(0.7f), before, 1e-6f);
    set("effects_globalBlend", 1.0);
    set("global_group_3D_enabled", 0);
    EXPECT_NEAR(renderGrey(0.7f), before, 1e-6f);
    set("global_group_3D_enabled", 1);
    set("effects_enabled", 0);
    EXPECT_NEAR(renderGrey(0.7f), before, 1e-6f);
}

} // namespace
