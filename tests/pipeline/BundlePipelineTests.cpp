// The look as a host sees it: the bundle loaded into our OpenFX host, parameters set by name,
// frames rendered in host memory (the stand-in build renders there).

#include "Modules/ColorManagement/ColorManagementMath.h"
#include "Modules/Contrast/ContrastMath.h"
#include "Modules/Contrast/ContrastRolloff.h"

#include "BundleRender.h"
#include "BundleTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using ofxhost::ParamValue;
using ::testing::HasSubstr;

// Loads the plug-in bundle into the test OpenFX host, sets parameters by name and renders single
// rows of pixels to check the look end to end. The fixture's create() fixes the bundle and plug-in
// id, and render() sends a row through the instance that create() made, so each test creates
// before it sets values or renders. Pixel tests compare the output with the module math called
// directly, in linear light for the round trips. Description tests read the parameter list the
// instance reports: groups, pages, labels and the order that depends on the host options.
constexpr const char* kPluginId = "vexa.ondrelle.1.5";

class BundlePipelineTest : public plugintest::BundleTest {
protected:
    ofxhost::Instance& create(ofxhost::HostOptions options = {})
    {
        // Host options are passed through, so a test can create the plug-in as a different host
        // would see it.
        return BundleTest::create(PLUGIN_BUNDLE, kPluginId, std::move(options));
    }

    std::vector<float4> render(const std::vector<float4>& pixels) { return plugintest::renderRow(*instance_, pixels); }
};

std::vector<float4> codeValueGrid()
{
    std::vector<float4> pixels;
    // Steps of 0.15 from 0.05 give seven values below 1 per channel (0.05, 0.2, … 0.95), so the
    // grid holds 7 × 7 × 7 = 343 opaque pixels.
    for (float r = 0.05f; r < 1.0f; r += 0.15f)
        for (float g = 0.05f; g < 1.0f; g += 0.15f)
            for (float b = 0.05f; b < 1.0f; b += 0.15f)
                pixels.push_back(make_float4(r, g, b, 1.0f));
    return pixels;
}

// In linear light against the pixel's largest component: the wide gamuts' matrices cancel on
// saturated colours.
float roundTripError(float4 out, float4 in, int choice)
{
    const float3 a = Vexa::cameraCodeToLinear(choice, Vexa::rgbOf(out));
    const float3 b = Vexa::cameraCodeToLinear(choice, Vexa::rgbOf(in));
    // Dividing by the input's largest linear magnitude, floored at 1e-3, makes the bound relative.
    // An input of (0.5, 0.1, 0.02) whose output is off by 2e-6 in red scores 4e-6 and passes. A
    // near-black input is judged against 1e-3 rather than against its own tiny values.
    const float scale = std::fmax(std::fmax(std::fabs(b.x), std::fabs(b.y)), std::fmax(std::fabs(b.z), 1e-3f));
    return std::fmax(std::fmax(std::fabs(a.x - b.x), std::fabs(a.y - b.y)), std::fabs(a.z - b.z)) / scale;
}

TEST_F(BundlePipelineTest, EveryColourSpaceRoundTripsWithTheLookOff)
{
    create();
    set("global_enabled", 0);
    const std::vector<float4> pixels = codeValueGrid();
    // Each colour-space choice is rendered with the look disabled, so the output must equal the
    // input after the entry and exit conversions alone.
    for (int choice = 0; choice < Vexa::kCmsChoiceCount; ++choice) {
        set("colorManagement_cmsChoices", choice);
        const std::vector<float4> out = render(pixels);
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Converts each grid point the way the entry does, to find the points the entry clamp
            // alters.
            const float3 working = Vexa::cameraCodeToWorking(Vexa::rgbOf(pixels[i]), {choice, false});
            if (!(working.x >= 0.0f && working.y >= 0.0f && working.z >= 0.0f))
                continue; // negative working values are clamped at the entry
            EXPECT_LE(roundTripError(out[i], pixels[i], choice), 1e-5f) << "choice " << choice << " pixel " << i;
        }
    }
}

TEST_F(BundlePipelineTest, ContrastParametersReachThePixels)
{
    create();
    // The reference below covers colour management, exposure and flare and the contrast curve:
    // the other look modules are switched off (a module not in the bundle needs nothing).
    for (const char* other : {"dominantColors_enabled", "tf3D_enabled", "effects_enabled"})
        instance_->setValue(other, ParamValue::number(0));
    set("colorManagement_cmsChoices", Vexa::kCmsArriLogC3Awg3);
    set("contrast_contrast", 1.4);
    set("contrast_shoulderRolloff", 0.3);
    set("contrast_blackOffset", 1.1);
    set("contrast_midPush", 0.04);
    set("contrast_lumaBlend", 0.5);
    set("contrast_blend", 1.5);
    set("contrast_exposure", 0.5);
    set("contrast_flare", -0.3);

    // This is a positional aggregate. The values set above appear in it, and every other entry
    // must match what the bundle uses for the contrast parameters left unset, or every pixel
    // comparison fails.
    Vexa::ContrastSettings expected{true, 1.4f, Vexa::contrastRolloffFromParam(0.3), 1.0f, Vexa::contrastRolloffFromParam(0.0),
                                    1.1f, 0.04f, 1.0f, -0.3f, 0.5f, 0.5f, 1.5f};
    const Vexa::ColorManagementSettings cms{Vexa::kCmsArriLogC3Awg3, false};
    // Alphas of 1, 1, 0.5 and 0 check that alpha passes through untouched, including on fully
    // transparent pixels; the third pixel is a neutral grey.
    const std::vector<float4> pixels = {make_float4(0.2f, 0.3f, 0.4f, 1.0f), make_float4(0.6f, 0.45f, 0.35f, 1.0f),
                                        make_float4(0.39f, 0.39f, 0.39f, 0.5f), make_float4(0.9f, 0.1f, 0.5f, 0.0f)};
    const std::vector<float4> out = render(pixels);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The reference chains the stages in order: entry conversion, the pre-stage that takes the
        // contrast settings, the contrast curve on RGB with alpha carried over, and then the exit
        // conversion, which is also given the source pixel.
        float4 working = Vexa::entryStagePixel(pixels[i], cms, false);
        working = Vexa::preStagePixel(working, expected);
        working = Vexa::withAlpha(Vexa::contrastPixel(Vexa::rgbOf(working), expected), working.w);
        const float4 reference = Vexa::exitStagePixel(working, pixels[i], cms, false);
        EXPECT_NEAR(out[i].x, reference.x, 1e-5f) << i;
        EXPECT_NEAR(out[i].y, reference.y, 1e-5f) << i;
        EXPECT_NEAR(out[i].z, reference.z, 1e-5f) << i;
        // Alpha is compared exactly, not within the tolerance used for colour.
        EXPECT_EQ(out[i].w, pixels[i].w) << i;
    }
    // Confirms the chosen settings move the first pixel at all, so the match above is not between
    // two unchanged pixels.
    EXPECT_NE(out[0].x, pixels[0].x);

    // The 1D group switch turns the curve and the exposure off; colour management stays.
    set("global_group_1D_enabled", 0);
    const std::vector<float4> off = render(pixels);
    // With the group off, only the colour-space round trip remains, and it is judged by the same
    // relative bound as the first test.
    EXPECT_LE(roundTripError(off[0], pixels[0], Vexa::kCmsArriLogC3Awg3), 1e-5f);
}

TEST_F(BundlePipelineTest, ModulesAreDescribedInTheirGroupsAndPages)
{
    create();
    const std::vector<ofxhost::ParamInfo> params = instance_->params();
    // Finds a parameter by name. An absent name throws, which fails the test instead of reading a
    // wrong entry.
    auto find = [&](const std::string& name) -> const ofxhost::ParamInfo& {
        for (const auto& p : params)
            if (p.name == name)
                return p;
        throw std::runtime_error("no parameter " + name);
    };
    EXPECT_EQ(find("colorManagement_cmsChoices").parent, "colorManagementParamsGPD");
    // The colour-space choice must list exactly eight options.
    EXPECT_EQ(find("colorManagement_cmsChoices").options.size(), 8u);
    EXPECT_EQ(find("colorManagement_cmsChoices").options[2], "ARRI | LogC3 / Wide Gamut 3");
    EXPECT_EQ(find("colorManagementParamsGPD").label, "COLOR MANAGEMENT");
    EXPECT_FALSE(find("colorManagementParamsGPD").secret);
    EXPECT_EQ(find("contrast_contrast").parent, "group_contrast_module");
    EXPECT_EQ(find("contrast_exposure").parent, "contrast_exposureGroup");
    // Exposure sits one level deeper than the curve parameters: in its own group, which is inside
    // the contrast module group.
    EXPECT_EQ(find("contrast_exposureGroup").parent, "group_contrast_module");
    EXPECT_EQ(find("group_contrast_module").label, "1. [1D] CONTRAST");
    const ofxhost::ParamInfo& page = find("page_contrast_module");
    EXPECT_EQ(page.label, "1D: Contrast");
    const std::vector<std::string> expectedAfterCommon = {
        kOfxParamPageSkipColumn,    "contrast_contrast",  "contrast_whiteOffset",      "contrast_blackOffset",
        "contrast_midPush",         "contrast_midPushComp", "contrast_shoulderRolloff", "contrast_toeRolloff",
        kOfxParamPageSkipColumn,    "contrast_lumaBlend", "contrast_blend",            "contrast_flare",
        "contrast_exposure"};
    // Entries common to every page come first, so only the page's last entries are compared. The
    // assertion keeps the iterator subtraction below inside the list.
    ASSERT_GE(page.pageChildren.size(), expectedAfterCommon.size());
    const std::vector<std::string> tail(page.pageChildren.end() - static_cast<long>(expectedAfterCommon.size()),
                                        page.pageChildren.end());
    EXPECT_EQ(tail, expectedAfterCommon);
}

TEST_F(BundlePipelineTest, FilmLightHostsListTheGlobalSwitchesAfterTheModules)
{
    // Runs the same checks with options.filmLight off and on; only the position of the global
    // switch and the hidden flag of the colour-management group are expected to differ.
    for (const bool filmLight : {false, true}) {
        ofxhost::HostOptions options;
        options.filmLight = filmLight;
        create(std::move(options));
        const std::vector<ofxhost::ParamInfo> params = instance_->params();
        auto position = [&](const std::string& name) {
            for (size_t i = 0; i < params.size(); ++i)
                if (params[i].name == name)
                    return static_cast<long>(i);
            // A missing name records a failure and returns -1, so the remaining comparisons still
            // run and report.
            ADD_FAILURE() << "no parameter " << name;
            return -1L;
        };
        EXPECT_LT(position("group_hiddenRenderContext"), position("colorManagementParamsGPD"));
        EXPECT_LT(position("colorManagementParamsGPD"), position("group_transfos"));
        // global_enabled comes after the last contrast parameter exactly when filmLight is set,
        // and before it otherwise.
        EXPECT_EQ(position("global_enabled") > position("contrast_exposure"), filmLight);
        EXPECT_EQ(params[static_cast<size_t>(position("colorManagementParamsGPD"))].secret, filmLight);
        // Drops the instance, so the next pass creates a new one under the other host options.
        instance_.reset();
    }
}

TEST_F(BundlePipelineTest, ImagesAbove16KGiveTheSourceBack)
{
    create();
    set("contrast_contrast", 2.0);
    // 16385 is one pixel wider than 16384. The plug-in returns the source unchanged and logs an
    // error, so both ends of the row keep their values despite a contrast of 2.0.
    std::vector<float4> pixels(16385, make_float4(0.7f, 0.2f, 0.1f, 1.0f));
    const std::vector<float4> out = render(pixels);
    EXPECT_EQ(out[16384].x, 0.7f);
    EXPECT_EQ(out[0].y, 0.2f);
    EXPECT_THAT(userLog(), HasSubstr("[error] Resolution 16385x1 is not supported."));
    pixels.pop_back();
    // At exactly 16384 pixels the row renders, and a contrast of 2.0 moves the red value.
    const std::vector<float4> widest = render(pixels);
    EXPECT_NE(widest[0].x, 0.7f);
}

} // namespace
