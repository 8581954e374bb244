// The colour tone curves as a host sees them: the real bundle in our OpenFX host, parameters set
// by name, pixels rendered in host memory through the stand-in.

#include "ToneCurveTestSupport.h"

#include "Modules/ColorManagement/ColorManagementMath.h"
#include "Modules/Contrast/ContrastMath.h"

#include "BundleRender.h"
#include "BundleTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using ofxhost::ParamValue;
using ::testing::HasSubstr;

// The plugin identifier that create asks the bundle for.
constexpr const char* kPluginId = "vexa.ondrelle.1.5";
// The table's location inside a bundle. The missing-table test expects this exact path in the log
// line.
constexpr const char* kTablePath = "Contents/Resources/domColors/KRVX_DomCol_map_w0_LUT1D.cube";
// A grey bright enough for the highlights section to act on.
const float4 kBrightGrey = make_float4(0.75f, 0.75f, 0.75f, 1.0f);
// A dark grey that the highlights test expects to come through unchanged.
const float4 kDarkGrey = make_float4(0.2f, 0.2f, 0.2f, 1.0f);

class ToneCurvesBundleTest : public plugintest::BundleTest {
protected:
    ofxhost::Instance& create(const fs::path& bundle = PLUGIN_BUNDLE, ofxhost::HostOptions options = {})
    {
        // Forwards to the base fixture, which owns instance_. Call this before render, set or
        // enabled.
        return BundleTest::create(bundle.c_str(), kPluginId, std::move(options));
    }

    // A copy of the bundle whose spline table file is replaced (or removed when `table` is null).
    fs::path bundleWithTable(const char* table)
    {
        // The copy keeps the bundle's own directory name, placed under dataHome_.
        const fs::path copy = dataHome_ / "copy" / fs::path(PLUGIN_BUNDLE).filename();
        fs::create_directories(copy.parent_path());
        fs::copy(PLUGIN_BUNDLE, copy, fs::copy_options::recursive);
        // Removing first means a null table leaves no file at all, while text replaces it.
        fs::remove(copy / kTablePath);
        if (table)
            std::ofstream(copy / kTablePath, std::ios::binary) << table;
        return copy;
    }

    // Renders the pixels as one row through the current instance.
    std::vector<float4> render(const std::vector<float4>& pixels) { return plugintest::renderRow(*instance_, pixels); }

    // Reports whether the host shows the parameter as editable, not its value.
    bool enabled(const std::string& name) const { return instance_->param(name).enabled; }
};

// Colour channels match within the tolerance, and alpha must match exactly. The default tolerance
// of 0 demands identical pixels.
void expectSamePixel(float4 a, float4 b, float tolerance = 0.0f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_EQ(a.w, b.w);
}

// ACEScct in and out and the contrast curve off, so the reference is the section itself.
TEST_F(ToneCurvesBundleTest, HighlightsSaturationTintsABrightGreyTowardsItsHueOnly)
{
    // Contrast is switched off here, so any change between before and after comes from the tone
    // curves alone.
    create();
    set("colorManagement_cmsChoices", Vexa::kCmsAcescctAp1);
    set("contrast_enabled", 0);
    // Captured at the defaults, where every tint saturation is zero.
    const std::vector<float4> before = render({kBrightGrey, kDarkGrey});
    set("dominantColors_highSat", 1.2);
    set("dominantColors_highHue", 210.0); // blue-cyan: blue up, red down
    const std::vector<float4> after = render({kBrightGrey, kDarkGrey});

    // The 0.01 margins keep last-bit rounding from passing as a tint.
    EXPECT_GT(after[0].z, before[0].z + 0.01f);
    EXPECT_LT(after[0].x, before[0].x - 0.01f);
    // The dark grey must come through bit for bit, so the highlights tint may not leak into
    // shadows.
    expectSamePixel(after[1], before[1]);

    // The reference passes the bright grey through the entry stage, then the host section with
    // only the two changed parameters, then the exit stage. The 1e-5 tolerance absorbs rounding
    // differences from the render path.
    Vexa::DominantColorsSettings expected = Vexa::test::defaultToneCurves();
    expected.highSat = 1.2f;
    expected.highHue = 210.0f;
    const Vexa::ColorManagementSettings cms{Vexa::kCmsAcescctAp1, false};
    const float3 working = Vexa::rgbOf(Vexa::entryStagePixel(kBrightGrey, cms, false));
    const float3 graded = Vexa::test::toneCurves(working, expected);
    expectSamePixel(after[0], Vexa::exitStagePixel(Vexa::withAlpha(graded, 1.0f), kBrightGrey, cms, false), 1e-5f);

    // The module switch and the 1D group switch both take the tint away again.
    set("dominantColors_enabled", 0);
    // With the module off, the pixel must equal the untinted render exactly.
    expectSamePixel(render({kBrightGrey})[0], before[0]);
    set("dominantColors_enabled", 1);
    set("global_group_1D_enabled", 0);
    // Turns the group switch off on its own, with the module switch back on, to test that it alone
    // removes the tint.
    expectSamePixel(render({kBrightGrey})[0], before[0]);
}

TEST_F(ToneCurvesBundleTest, EachSectionSwitchGreysItsOwnParameters)
{
    create();
    struct Section {
        const char* toggle;
        std::vector<const char*> members;
    };
    const Section sections[] = {
        {"dominantColors_highEnabled",
         {"dominantColors_highSat", "dominantColors_highHue", "dominantColors_highNeutralExtent",
          "dominantColors_highRolloffOffset", "dominantColors_highSubtractive"}},
        {"dominantColors_medEnabled",
         {"dominantColors_medSat", "dominantColors_medHue", "dominantColors_medNeutralExtent",
          "dominantColors_medSubtractive"}},
        {"dominantColors_lowEnabled",
         {"dominantColors_lowSat", "dominantColors_lowHue", "dominantColors_lowNeutralExtent",
          "dominantColors_lowOffset", "dominantColors_lowSubtractive"}},
        {"dominantColors_globalTintEnabled",
         {"dominantColors_globalTintSat", "dominantColors_globalTintHue", "dominantColors_globalHighOffset",
          "dominantColors_globalLowOffset"}},
    };
    // A section's own toggle stays editable. Only its members follow `on`.
    auto expectSection = [&](const Section& section, bool on) {
        EXPECT_TRUE(enabled(section.toggle)) << section.toggle;
        for (const char* name : section.members)
            EXPECT_EQ(enabled(name), on) << name;
    };

    // The global tint starts switched off, the other three on.
    for (const Section& section : sections)
        expectSection(section, section.toggle != std::string("dominantColors_globalTintEnabled"));
    set("dominantColors_globalTintEnabled", 1);
    // Turns each section off in turn and checks that every other section stays editable. A toggle
    // wired to the wrong members fails here. The global tint is switched on first so all four
    // start editable.
    for (const Section& section : sections) {
        SCOPED_TRACE(section.toggle);
        set(section.toggle, 0);
        expectSection(section, false);
        for (const Section& other : sections)
            if (&other != &section)
                expectSection(other, true);
        set(section.toggle, 1);
        expectSection(section, true);
    }

    // The neutral point follows its own switch.
    EXPECT_FALSE(enabled("dominantColors_customNeutralPoint"));
    set("dominantColors_useCustomNeutralPoint", 1);
    // The custom neutral point becomes editable only through its own switch, not through any
    // section switch.
    EXPECT_TRUE(enabled("dominantColors_customNeutralPoint"));

    // Off, the module greys everything but its switch; back on, a section that was switched off
    // meanwhile stays grey.
    set("dominantColors_highEnabled", 0);
    set("dominantColors_enabled", 0);
    EXPECT_TRUE(enabled("dominantColors_enabled"));
    EXPECT_FALSE(enabled("dominantColors_global_blend"));
    EXPECT_FALSE(enabled("dominantColors_medSat"));
    EXPECT_FALSE(enabled("dominantColors_highEnabled"));
    set("dominantColors_enabled", 1);
    EXPECT_TRUE(enabled("dominantColors_global_blend"));
    EXPECT_TRUE(enabled("dominantColors_medSat"));
    EXPECT_TRUE(enabled("dominantColors_highEnabled"));
    EXPECT_FALSE(enabled("dominantColors_highSat"));
    // Still editable because useCustomNeutralPoint is still 1.
    EXPECT_TRUE(enabled("dominantColors_customNeutralPoint"));

    // The 1D group switch greys the module switch too.
    set("global_group_1D_enabled", 0);
    // Unlike the module switch, the group switch greys the module switch itself as well.
    EXPECT_FALSE(enabled("dominantColors_enabled"));
    EXPECT_FALSE(enabled("dominantColors_lowSat"));
    set("global_group_1D_enabled", 1);
    EXPECT_TRUE(enabled("dominantColors_lowSat"));
    // Switching the group back on keeps highSat greyed, because highEnabled is still 0.
    EXPECT_FALSE(enabled("dominantColors_highSat"));
}

// Without a usable table the instance still works and renders everything else; the tint stays
// off for the process and the log says why.
TEST_F(ToneCurvesBundleTest, MissingOrMalformedTableLeavesOnlyTheTintOff)
{
    // One case has no file. The other declares 64 entries but has only two rows.
    const struct {
        const char* what;
        const char* table;
        const char* logLine;
    } cases[] = {
        {"missing", nullptr, "[error] Failed to load spline LUT from path: "},
        {"truncated", "LUT_1D_SIZE 64\n0 0 0\n0.5 0.5 0.5\n", "[error] Failed to load spline LUT from path: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case renders from a fresh copy of the bundle with its own table.
        const fs::path bundle = bundleWithTable(c.table);
        create(bundle);
        set("colorManagement_cmsChoices", Vexa::kCmsAcescctAp1);
        set("contrast_contrast", 1.3);
        const std::vector<float4> before = render({kBrightGrey, kDarkGrey});
        set("dominantColors_highSat", 1.2);
        set("dominantColors_lowSat", 2.0);
        const std::vector<float4> after = render({kBrightGrey, kDarkGrey});
        expectSamePixel(after[0], before[0]);
        expectSamePixel(after[1], before[1]);
        // Contrast 1.3 must still move the bright grey, showing that the rest of the chain
        // rendered.
        EXPECT_NE(before[0].x, kBrightGrey.x) << "the rest of the look still runs";

        const std::string log = userLog();
        // The log must name the full table path inside the copied bundle, not the original
        // bundle's path.
        EXPECT_THAT(log, HasSubstr(c.logLine + (bundle / kTablePath).string()));
        EXPECT_THAT(log, HasSubstr("[error] Spline LUT loading failed\n"));
        // Resets the fixture between cases, so the next copy and instance start from a fresh
        // fixture.
        TearDown();
        SetUp();
    }
}

TEST_F(ToneCurvesBundleTest, PageLayoutOnBothHostKinds)
{
    using std::string;
    // The page's skip-column and skip-row markers appear in pageChildren among the parameter
    // names.
    const string col = kOfxParamPageSkipColumn;
    const string row = kOfxParamPageSkipRow;
    const std::vector<string> high = {"dominantColors_highValuesGroup", "dominantColors_highEnabled",
                                      "dominantColors_highSat", "dominantColors_highHue",
                                      "dominantColors_highNeutralExtent", "dominantColors_highRolloffOffset",
                                      "dominantColors_highSubtractive"};
    const std::vector<string> med = {"dominantColors_medValuesGroup", "dominantColors_medEnabled",
                                     "dominantColors_medSat", "dominantColors_medHue",
                                     "dominantColors_medNeutralExtent", "dominantColors_medSubtractive"};
    const std::vector<string> low = {"dominantColors_lowValuesGroup", "dominantColors_lowEnabled",
                                     "dominantColors_lowSat", "dominantColors_lowHue",
                                     "dominantColors_lowNeutralExtent", "dominantColors_lowOffset",
                                     "dominantColors_lowSubtractive"};
    const std::vector<string> global = {"dominantColors_globalTintValuesGroup", "dominantColors_globalTintEnabled",
                                        "dominantColors_globalTintSat", "dominantColors_globalTintHue",
                                        "dominantColors_globalHighOffset", "dominantColors_globalLowOffset"};
    const std::vector<string> neutral = {"dominantColors_neutralValuesGroup", "dominantColors_useCustomNeutralPoint",
                                         "dominantColors_customNeutralPoint"};
    auto join = [](std::initializer_list<std::vector<string>> parts) {
        std::vector<string> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::vector<string> blends = {"dominantColors_global_blend", "dominantColors_sat_blend",
                                        "dominantColors_invertSatBlend", "dominantColors_visualizeSatBlend"};

    for (const bool filmLight : {false, true}) {
        SCOPED_TRACE(filmLight ? "FilmLight host" : "other host");
        ofxhost::HostOptions options;
        options.filmLight = filmLight;
        create(PLUGIN_BUNDLE, options);
        // A FilmLight host puts the neutral group right after the blend controls. Other hosts put
        // it last, after the global tint.
        const std::vector<string> expected =
            filmLight ? join({blends, {row, row}, neutral, {col, row}, high, {col, row}, med, {col, row}, low,
                              {row, row}, global})
                      : join({blends, {col, row}, high, {col, row}, med, {col, row}, low, {row, row}, global, neutral});
        const ofxhost::ParamInfo page = instance_->param("page_dominantColors_module");
        EXPECT_EQ(page.label, "1D: Color Tone");
        const auto& children = page.pageChildren;
        // The check starts at the first blend parameter, so page children before it are ignored.
        // The ASSERT stops the test before dereferencing end().
        const auto first = std::find(children.begin(), children.end(), blends.front());
        ASSERT_NE(first, children.end());
        EXPECT_EQ(std::vector<string>(first, children.end()), expected);

        EXPECT_EQ(instance_->param("group_dominantColors_module").label, "2. [1D] COLOR TONE CURVES");
        // On FilmLight hosts the label starts with a space instead of the glyph.
        EXPECT_EQ(instance_->param("dominantColors_highValuesGroup").label, filmLight ? " Highlights" : "🌕 Highlights");
        EXPECT_EQ(instance_->param("dominantColors_globalTintValuesGroup").parent, "group_dominantColors_module");
        EXPECT_EQ(instance_->param("dominantColors_lowOffset").parent, "dominantColors_lowValuesGroup");
        // highSat animates only on non-FilmLight hosts. The custom neutral point and the invert
        // switch animate on neither host.
        EXPECT_EQ(instance_->param("dominantColors_highSat").animates, !filmLight);
        EXPECT_FALSE(instance_->param("dominantColors_customNeutralPoint").animates);
        EXPECT_FALSE(instance_->param("dominantColors_invertSatBlend").animates);
        // Resets the fixture so the next host kind gets its own instance.
        TearDown();
        SetUp();
    }
}

} // namespace
