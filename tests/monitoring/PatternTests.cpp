// The monitoring patterns as k_GUIoverlayDrawingTransform paints them into a working image: their
// geometry at 1920 x 1080 and 3840 x 2160, their order where they overlap, their colours with the
// look off and through the look.

#include "GuiOverlayKernels_Cuda.h"
#include "Modules/Gui/GuiPatterns.h"
#include "Modules/TF3D/TF3DDefaults.h"

#include <cuda_runtime.h>
#include <cuda_standin_hooks.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Vexa;

// Negative channels that no pattern paints, and an alpha of 0.5 rather than 1, so a pixel left
// alone can be told apart both by its colour and by its alpha.
const float4 kMarker = make_float4(-1.0f, -1.0f, -1.0f, 0.5f);

// Host copy of the working image, row-major: pixel (x, y) is at y * width + x.
struct Painted {
    int width;
    int height;
    std::vector<float4> pixels;
    float4 at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Rows counted down from the top edge, as the panels are laid out: depth d is row H - d.
    float4 atDepth(int x, int depth) const { return at(x, height - depth); }
    // Compares colour only; alpha is left out because painting with every pixel written sets alpha
    // to 1 even where the colour stays the marker.
    bool untouched(int x, int y) const
    {
        const float4 p = at(x, y);
        return p.x == kMarker.x && p.y == kMarker.y && p.z == kMarker.z;
    }
};

// An identity spline table: the tint strengths are the bell itself.
const float kIdentitySpline[] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
using Spline = float[6];

// `hostPaths` false paints through the kernel's own threads.
Painted paint(int width, int height, const OndrelleModulesSettings& s, bool hostPaths = true,
              OverlayWrites writes = OverlayWrites::EveryPixel, const Spline& splineValues = kIdentitySpline)
{
    // Clears the hooks' counters and state, then chooses between the kernel's threads and the host
    // path for this launch alone.
    ondrelle_standin::hooks::resetAll();
    ondrelle_standin::hooks::useHostPaths(hostPaths);
    // The product is formed in size_t so that the byte counts below are computed without int
    // overflow.
    const size_t count = static_cast<size_t>(width) * height;
    float4* working = nullptr;
    float* spline = nullptr;
    EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&working), count * sizeof(float4)), cudaSuccess);
    EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&spline), sizeof(Spline)), cudaSuccess);
    // Every pixel starts as the marker, so whatever the launch does not write can still be found
    // afterwards.
    std::vector<float4> pixels(count, kMarker);
    cudaMemcpy(working, pixels.data(), count * sizeof(float4), cudaMemcpyHostToDevice);
    cudaMemcpy(spline, splineValues, sizeof(Spline), cudaMemcpyHostToDevice);
    // The same buffer is passed as source and destination: pixels the overlay leaves alone keep
    // the marker.
    EXPECT_EQ(launchGuiOverlay(width, height, working, working, s, spline, 2, nullptr, writes), cudaSuccess);
    // Synchronises before the copy back so that the launch has finished writing.
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    cudaMemcpy(pixels.data(), working, count * sizeof(float4), cudaMemcpyDeviceToHost);
    cudaFree(working);
    cudaFree(spline);
    // Puts the host path back as the default, whichever mode this call used.
    ondrelle_standin::hooks::useHostPaths(true);
    return Painted{width, height, std::move(pixels)};
}

// Tools on over their start settings; each test then turns on the patterns it checks.
OndrelleModulesSettings toolsOn()
{
    OndrelleModulesSettings s{};
    s.gui = guiStartSettings();
    s.gui.enabled = true;
    return s;
}

// All three channels within the tolerance, 1e-6 by default.
void expectGrey(float4 p, float v, const char* what, float tolerance = 1e-6f)
{
    EXPECT_NEAR(p.x, v, tolerance) << what;
    EXPECT_NEAR(p.y, v, tolerance) << what;
    EXPECT_NEAR(p.z, v, tolerance) << what;
}

// EXPECT_FLOAT_EQ allows only a few ULPs, so the patch must carry the table's value, not something
// near it.
void expectColour(float4 p, const float (&v)[3], const char* what)
{
    EXPECT_FLOAT_EQ(p.x, v[0]) << what;
    EXPECT_FLOAT_EQ(p.y, v[1]) << what;
    EXPECT_FLOAT_EQ(p.z, v[2]) << what;
}

struct Size {
    int width, height;
};
// HD and UHD; k = height / 1080 is 1 and 2, the factor scaled sizes are multiplied by.
const Size kSizes[] = {{1920, 1080}, {3840, 2160}};

// Run lengths of the greys along one row of the contrast strip, between the red end bars.
std::vector<std::pair<float, int>> stepRuns(const Painted& p, int y, int left, int right)
{
    // Each run is (grey, length) from left to right; neighbours join a run only when their red
    // channels are exactly equal.
    std::vector<std::pair<float, int>> runs;
    for (int x = left; x < right; ++x) {
        const float4 c = p.at(x, y);
        // Pixels with green 0 and positive red are the red bars, skipped without ending the
        // current run: a row 0.2, 0.2, bar, 0.3 gives (0.2, 2), (0.3, 1).
        if (c.y == 0.0f && c.x > 0.0f)
            continue; // marker red
        if (!runs.empty() && runs.back().first == c.x)
            ++runs.back().second;
        else
            runs.push_back({c.x, 1});
    }
    return runs;
}

// The ramp sits at the raw offsets: with 40 and 30 at HD it covers columns 40 to 1880 and rows 30
// to 137, and its value is x / width counted from the image edge, not from the offset, e.g. 960 /
// 1920 = 0.5.
TEST(PatternGeometry, GreyRampIsXOverWidthInItsUnscaledBand)
{
    for (const Size size : kSizes) {
        OndrelleModulesSettings s = toolsOn();
        s.gui.displayGrayscale = true;
        s.gui.offsetWidth = 40;
        s.gui.offsetHeight = 30;
        const Painted p = paint(size.width, size.height, s);
        // First row above the band: the offset plus a tenth of the height (138 at HD).
        const int top = 30 + size.height / 10;
        for (int x : {40, size.width / 2, size.width - 40})
            expectGrey(p.at(x, 30), static_cast<float>(x) / size.width, "ramp");
        expectGrey(p.at(size.width / 3, top - 1), static_cast<float>(size.width / 3) / size.width, "ramp top row");
        // Column 39, column width - 39, row 29 and the top row are each one pixel past an edge of
        // the band.
        EXPECT_TRUE(p.untouched(39, 30));
        EXPECT_TRUE(p.untouched(size.width - 39, 30));
        EXPECT_TRUE(p.untouched(100, 29));
        EXPECT_TRUE(p.untouched(100, top));
        // Every pixel leaves with alpha 1, inside the patterns or not.
        EXPECT_EQ(p.at(0, size.height - 1).w, 1.0f);
        EXPECT_EQ(p.at(100, 30).w, 1.0f);
    }
}

TEST(PatternGeometry, ContrastScaleShowsNineStepsOfReferenceGreysBetweenRedMarkers)
{
    for (const Size size : kSizes) {
        // The strip starts one row above a tenth of the height and its sizes grow with k: at HD y1
        // is 108 + 25 = 133, and each end bar is 1920 / 384 = 5 columns wide.
        const int k = size.height / 1080;
        OndrelleModulesSettings s = toolsOn();
        s.gui.showContrastSteps = true;
        const Painted p = paint(size.width, size.height, s);
        const int y0 = size.height / 10 + 5 * k;
        const int y1 = size.height / 10 + 25 * k;
        const int bar = size.width / 384;

        // Mid-strip, rows from height / 10 + 1 up read 0.5; the row height / 10 and the row above
        // y1 stay the marker.
        EXPECT_EQ(p.at(size.width / 2, y0).x, 0.5f);
        EXPECT_EQ(p.at(size.width / 2, size.height / 10 + 1).x, 0.5f);
        EXPECT_TRUE(p.untouched(size.width / 2, size.height / 10));
        EXPECT_TRUE(p.untouched(size.width / 2, y1 + 1));
        // bar - 1 is the last column of the left bar and width - bar the first of the right one:
        // red 0.5, green 0, the colour stepRuns skips.
        EXPECT_EQ(p.at(bar - 1, y1).x, 0.5f);
        EXPECT_EQ(p.at(bar - 1, y1).y, 0.0f);
        EXPECT_EQ(p.at(size.width - bar, y1).x, 0.5f);

        // Nine runs across the whole row, each the ACEScct encoding of its linear step value, all
        // different.
        const auto runs = stepRuns(p, y1, 0, size.width);
        ASSERT_EQ(runs.size(), 9u);
        std::set<float> greys;
        for (int i = 0; i < 9; ++i) {
            EXPECT_NEAR(runs[i].first, linearToAcescct(gui::contrastStepValue(i)), 1e-6f) << "step " << i;
            greys.insert(runs[i].first);
        }
        EXPECT_EQ(greys.size(), 9u);
        // The bar covers the first step's start, so measure the others from the second.
        const double other = runs[4].second;
        for (int i = 1; i < 8; ++i)
            EXPECT_NEAR(runs[i].second, other, 1.0) << "step " << i;
        // The first run and its bar together come to about 2.97 middle steps, so the first step is
        // wider than the rest.
        EXPECT_NEAR((runs[0].second + bar) / other, 2.97, 0.05);
    }
}

TEST(PatternGeometry, RaisingTheContrastMovesTheBoundariesNotTheGreys)
{
    OndrelleModulesSettings s = toolsOn();
    s.gui.showContrastSteps = true;
    // Row 133 is y1 at HD, the row the previous test read.
    const auto flat = stepRuns(paint(1920, 1080, s), 133, 0, 1920);
    s.contrast = ContrastSettings{true, 1.2f, 0.99375f, 1.0f, 0.99375f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const auto steep = stepRuns(paint(1920, 1080, s), 133, 0, 1920);
    // Steeper, the top steps run off the strip's right end; every step left keeps its grey.
    ASSERT_GE(steep.size(), 6u);
    int moved = 0;
    for (size_t i = 0; i < steep.size(); ++i) {
        EXPECT_EQ(steep[i].first, flat[i].first) << "step " << i;
        // A step counts as moved when its length changed by three columns or more.
        moved += std::abs(flat[i].second - steep[i].second) >= 3;
    }
    EXPECT_GE(moved, 6);
}

// The three target patches sit in one grey-framed band near the top.
TEST(PatternGeometry, ToneTargetsShowTheNeutralLevelsInAGreyFrameAtTheTop)
{
    for (const Size size : kSizes) {
        const int k = size.height / 1080;
        OndrelleModulesSettings s = toolsOn();
        s.gui.showColorPatches = true;
        const Painted p = paint(size.width, size.height, s);
        // At HD: spacing 40, band limit 100, half width 450, gap 5, so x0 = 510 and depth 70 lies
        // midway between depths 40 and 100; all of these double at UHD.
        const int sp = 40 * k, b = 100 * k, h = 450 * k, g = 5 * k;
        const int x0 = size.width / 2 - h;
        const int depth = sp + (b - sp) / 2;
        // Shadows 0.3 at x0 + h / 3 = 660, midtones 0.51 at the centre, highlights 0.6 at x0 + 2h
        // - h / 3 = 1260.
        expectGrey(p.atDepth(x0 + h / 3, depth), 0.3f, "shadows");
        expectGrey(p.atDepth(size.width / 2, depth), 0.51f, "midtones");
        expectGrey(p.atDepth(x0 + 2 * h - h / 3, depth), 0.6f, "highlights");
        // Column x0 + 2h / 3 = 810 is frame grey between the patches, while 804, g + 1 columns to
        // its left, is still shadows.
        expectGrey(p.atDepth(x0 + 2 * h / 3, depth), 0.2f, "gap");
        expectGrey(p.atDepth(x0 + 2 * h / 3 - g - 1, depth), 0.3f, "left of the gap");
        // Frame at x0 - 1 and at depths 40 and 140; depth 141 and column x0 - sp - 1 = 469 are
        // already outside it.
        expectGrey(p.atDepth(x0 - 1, depth), 0.2f, "frame");
        expectGrey(p.atDepth(size.width / 2, sp), 0.2f, "frame above the band");
        expectGrey(p.atDepth(size.width / 2, b + sp), 0.2f, "frame below the band");
        EXPECT_TRUE(p.untouched(size.width / 2, size.height - (b + sp + 1)));
        EXPECT_TRUE(p.untouched(x0 - sp - 1, size.height - depth));
    }
}

// Centre of patch (row, column) of the grid, as (x, depth).
std::pair<int, int> patchCentre(const gui::PatchGridArea& a, int row, int column)
{
    return {a.ox + a.s + column * (a.u + a.s) + a.u / 2, a.oy + a.s + row * (a.p + a.s) + a.p / 2};
}

TEST(PatternGeometry, ChartShowsEightColumnsOfEighteenPatchesWithTheTableValues)
{
    for (const Size size : kSizes) {
        OndrelleModulesSettings s = toolsOn();
        s.gui.showPatches3d = true;
        const Painted p = paint(size.width, size.height, s);
        const gui::PatchGridArea a = gui::patchGridArea(size.width, size.height, s.gui);
        // Cell height is 15 at HD but 31, not 30, at UHD.
        EXPECT_EQ(a.p, size.height == 1080 ? 15 : 31);
        for (int r = 0; r < 18; ++r)
            for (int c = 0; c < 8; ++c) {
                const auto [x, depth] = patchCentre(a, r, c);
                expectColour(p.atDepth(x, depth), gui::colorChecker_sat_col[r][c], "chart patch");
            }
        const auto [x, depth] = patchCentre(a, 0, 0);
        // Halfway into the gap after the first cell, to the right and below, the panel's 0.2
        // shows.
        expectGrey(p.atDepth(x + a.u / 2 + a.s / 2, depth), 0.2f, "panel between columns");
        expectGrey(p.atDepth(x, depth + a.p / 2 + a.s / 2), 0.2f, "panel between rows");
        // a.right is the first column past the panel; depth panelDepth + 1 is the first row below
        // it.
        EXPECT_TRUE(p.untouched(a.right, size.height - depth));
        EXPECT_TRUE(p.untouched(x, size.height - a.panelDepth - 1));
    }
}

TEST(PatternGeometry, MunsellGridsHaveTenHuesAndElevenValuesAtEverySaturation)
{
    // Both Munsell options at all four saturations: a 10 by 11 grid read from
    // table[saturation][row][column].
    for (int option : {gui::kPatchOptionMunsellHues, gui::kPatchOptionMunsellGreens}) {
        for (int saturation = 0; saturation < 4; ++saturation) {
            OndrelleModulesSettings s = toolsOn();
            s.gui.showPatches3d = true;
            s.gui.patches3dDisplayOptions = option;
            s.gui.patches3dSaturation = saturation;
            const Painted p = paint(1920, 1080, s);
            const gui::PatchGridArea a = gui::patchGridArea(1920, 1080, s.gui);
            EXPECT_EQ(a.rows, 11);
            EXPECT_EQ(a.cols, 10);
            const auto& table = option == gui::kPatchOptionMunsellHues ? gui::munsell_sat_light_hue
                                                                        : gui::munsellGreen_sat_light_hue;
            for (int r = 0; r < 11; ++r)
                for (int c = 0; c < 10; ++c) {
                    const auto [x, depth] = patchCentre(a, r, c);
                    expectColour(p.atDepth(x, depth), table[saturation][r][c], "munsell swatch");
                }
            EXPECT_TRUE(p.untouched(a.right, 540));
        }
    }
}

// Scale strip, targets and grid sizes are multiplied by k exactly (2 at UHD).
TEST(PatternGeometry, A4KImageDoublesEveryScaledSize)
{
    OndrelleModulesSettings s = toolsOn();
    s.gui.offsetWidth = 100;
    s.gui.offsetHeight = 50;
    s.gui.patches3dDisplayOptions = gui::kPatchOptionMunsellHues;
    const gui::PatternLayout hd = gui::patternLayout(1920, 1080, s);
    const gui::PatternLayout uhd = gui::patternLayout(3840, 2160, s);
    EXPECT_EQ(uhd.scaleArea.left, 2 * hd.scaleArea.left);
    EXPECT_EQ(uhd.scaleArea.stripBottom, 2 * hd.scaleArea.stripBottom);
    EXPECT_EQ(uhd.scaleArea.stripTop, 2 * hd.scaleArea.stripTop);
    EXPECT_EQ(uhd.scaleArea.markerBottom, 2 * hd.scaleArea.markerBottom);
    EXPECT_EQ(uhd.scaleArea.barWidth, 2 * hd.scaleArea.barWidth);
    EXPECT_EQ(uhd.targetsArea.oy, 2 * hd.targetsArea.oy);
    EXPECT_EQ(uhd.targetsArea.b, 2 * hd.targetsArea.b);
    EXPECT_EQ(uhd.targetsArea.h, 2 * hd.targetsArea.h);
    EXPECT_EQ(uhd.targetsArea.g, 2 * hd.targetsArea.g);
    EXPECT_EQ(uhd.gridArea.ox, 2 * hd.gridArea.ox);
    EXPECT_EQ(uhd.gridArea.u, 2 * hd.gridArea.u);
    EXPECT_EQ(uhd.gridArea.right, 2 * hd.gridArea.right);
    // The ramp keeps the raw offsets.
    EXPECT_EQ(uhd.rampArea.left, hd.rampArea.left);
    EXPECT_EQ(uhd.rampArea.bottom, hd.rampArea.bottom);
}

// At offsets 400 and 150 the chart's cell height drops to zero or below and the chart is not
// drawn; the other patterns move by k times the offsets, the ramp by the raw offsets.
TEST(PatternGeometry, OffsetsAtTheirMaximaMoveEveryPatternAndDropAChartWithNoRoom)
{
    for (const Size size : kSizes) {
        const int k = size.height / 1080;
        OndrelleModulesSettings s = toolsOn();
        s.gui.displayGrayscale = s.gui.showContrastSteps = s.gui.showColorPatches = s.gui.showPatches3d = true;
        s.gui.offsetWidth = 400;
        s.gui.offsetHeight = 150;
        s.gui.patches3dSaturation = 2;
        const gui::PatternLayout layout = gui::patternLayout(size.width, size.height, s);
        EXPECT_LE(layout.gridArea.p, 0);
        EXPECT_FALSE(layout.grid);
        const Painted p = paint(size.width, size.height, s);
        // No chart: its panel corner holds whatever is below it.
        EXPECT_TRUE(p.untouched(400 * k + 1, size.height - 150 * k - 2));
        // Column 400, row 150 is the ramp's corner; one column left or one row down is outside it.
        EXPECT_FALSE(p.untouched(400, 150));
        EXPECT_TRUE(p.untouched(399, 150));
        EXPECT_TRUE(p.untouched(400, 149));
        // Scale bar at column 400k, row height / 10 + 175k.
        EXPECT_EQ(p.at(400 * k, size.height / 10 + 175 * k).x, 0.5f); // scale bar at the scaled offset
        expectGrey(p.atDepth(size.width / 2, 150 * k + 1), 0.2f, "targets frame at the scaled offset");

        // The Munsell grid still fits.
        s.gui.patches3dDisplayOptions = gui::kPatchOptionMunsellHues;
        const gui::PatchGridArea munsell = gui::patchGridArea(size.width, size.height, s.gui);
        EXPECT_GT(munsell.p, 0);
        s.gui.showColorPatches = false;
        const Painted q = paint(size.width, size.height, s);
        const auto [x, depth] = patchCentre(munsell, 10, 9);
        expectColour(q.atDepth(x, depth), gui::munsell_sat_light_hue[2][10][9], "last swatch");
    }
}

// Patterns are painted ramp, chart, targets: each later one overwrites the earlier where they
// overlap.
TEST(PatternOrder, AllTogetherTheLaterPatternWinsAndUncoveredPatchesKeepTheirValues)
{
    OndrelleModulesSettings s = toolsOn();
    s.gui.displayGrayscale = s.gui.showContrastSteps = s.gui.showColorPatches = s.gui.showPatches3d = true;
    const Painted p = paint(1920, 1080, s);
    const gui::PatternLayout L = gui::patternLayout(1920, 1080, s);
    // Targets over the chart: chart row 0 at column 5 lies under the targets' panel.
    OndrelleModulesSettings targetsOnly = toolsOn();
    targetsOnly.gui.showColorPatches = true;
    const Painted targets = paint(1920, 1080, targetsOnly);
    // Chart row 0, column 5 must be painted in the targets-only image, and in the full image it
    // must read that same grey.
    const auto [cx, cdepth] = patchCentre(L.gridArea, 0, 5);
    ASSERT_FALSE(targets.untouched(cx, 1080 - cdepth));
    expectGrey(p.atDepth(cx, cdepth), targets.atDepth(cx, cdepth).x, "targets over chart patch");
    // The chart over the ramp: the panel's bottom rows cover the ramp's top rows at the left.
    const int y = 1080 - L.gridArea.panelDepth;
    ASSERT_LT(y, L.rampArea.top);
    expectGrey(p.at(L.gridArea.ox + 1, y), 0.2f, "chart panel over the ramp");
    expectGrey(p.at(L.gridArea.right, y), static_cast<float>(L.gridArea.right) / 1920.0f, "ramp right of the chart");
    // Patches nothing covers show the table.
    for (int r = 2; r < 18; ++r)
        for (int c = 0; c < 8; ++c) {
            const auto [x, depth] = patchCentre(L.gridArea, r, c);
            expectColour(p.atDepth(x, depth), gui::colorChecker_sat_col[r][c], "uncovered chart patch");
        }
    // The scale strip still reads 0.5 at the centre.
    EXPECT_EQ(p.at(960, L.scaleArea.stripBottom).x, 0.5f);
}

TEST(PatternLook, EachPatternGoesThroughItsPartOfTheLook)
{
    OndrelleModulesSettings s = toolsOn();
    s.gui.displayGrayscale = s.gui.showPatches3d = true;
    // Contrast 1.5 and full bleach bypass, so both parts change the colours.
    s.contrast = ContrastSettings{true, 1.5f, 0.99375f, 1.0f, 0.99375f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    s.effects = effectsStartSettings();
    s.effects.effects_enabled = true;
    s.effects.effects_bleachBypass = 1.0f;
    const Painted p = paint(1920, 1080, s);

    // The ramp goes through contrast then effects: at x = 1500 its grey is 1500 / 1920 = 0.78125.
    const float v = 1500.0f / 1920.0f;
    const float3 expectedRamp = rgbOf(effects::effectsPixel(withAlpha(contrastPixel(gui::grey3(v), s.contrast), 1.0f), s.effects));
    EXPECT_NEAR(p.at(1500, 10).x, expectedRamp.x, 1e-6f);
    EXPECT_NEAR(p.at(1500, 10).y, expectedRamp.y, 1e-6f);

    // Patches skip the contrast curve.
    const gui::PatchGridArea a = gui::patchGridArea(1920, 1080, s.gui);
    const auto [x, depth] = patchCentre(a, 6, 3);
    // The patch goes through effects alone: its table triple with alpha 1.
    const float3 expectedPatch =
        rgbOf(effects::effectsPixel(withAlpha(gui::tableTriple(gui::colorChecker_sat_col[6][3]), 1.0f), s.effects));
    const float4 got = p.atDepth(x, depth);
    EXPECT_NEAR(got.x, expectedPatch.x, 1e-6f);
    EXPECT_NEAR(got.y, expectedPatch.y, 1e-6f);
    EXPECT_NEAR(got.z, expectedPatch.z, 1e-6f);
}

TEST(PatternLook, TargetsPointAtEachEnabledRangesHue)
{
    OndrelleModulesSettings s = toolsOn();
    s.gui.showColorPatches = true;
    s.dominantColors.enabled = true;
    s.dominantColors.lowEnabled = true;
    // Shadows at hue 240 make the shadows patch (x = 660, depth 70) bluer than red by more than
    // 0.05; midtones stay off, so the centre stays 0.51.
    s.dominantColors.lowHue = 240.0f; // blue shadows
    s.dominantColors.globalTintEnabled = true;
    s.dominantColors.globalTintHue = 0.0f; // red global tint
    const Painted p = paint(1920, 1080, s);
    const float4 shadows = p.atDepth(510 + 150, 70);
    EXPECT_GT(shadows.z, shadows.x + 0.05f);
    expectGrey(p.atDepth(960, 70), 0.51f, "midtones off: neutral");
    // The global tint adds a band 50 deeper than the first band's frame: depth 190 is red, and the
    // frame now reaches depth 2 * 140 = 280.
    const float4 global = p.atDepth(960, 100 + 40 + 50);
    EXPECT_GT(global.x, global.y + 0.05f);
    expectGrey(p.atDepth(960, 2 * (100 + 40)), 0.2f, "the frame grows round the global band");
}

// The stand-in's host path paints from colours worked out once per pattern element: each pixel
// must still be the kernel's, through every part of the look, with each grid option, at odd and
// portrait sizes, and with offsets that push the patterns off the image.
TEST(PatternHostPath, PaintsTheKernelsPixels)
{
    // Every pattern on, through contrast, dominant colours with a global tint, the 3D transform
    // and effects, so each part of the look is compared.
    OndrelleModulesSettings look = toolsOn();
    look.gui.displayGrayscale = look.gui.showContrastSteps = look.gui.showColorPatches = look.gui.showPatches3d = true;
    look.contrast = ContrastSettings{true, 1.5f, 0.99375f, 1.0f, 0.99375f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    look.dominantColors.enabled = true;
    look.dominantColors.lowEnabled = look.dominantColors.highEnabled = true;
    look.dominantColors.lowHue = 200.0f;
    look.dominantColors.globalTintEnabled = true;
    look.dominantColors.globalTintHue = 30.0f;
    look.tf3D = makeDefaultTF3DSettings();
    look.tf3D.enabled = 1;
    look.tf3D.globalColorBoost = 1.2f;
    look.tf3D.summits[kSummitRed].satRolloff = 0.6f;
    look.effects = effectsStartSettings();
    look.effects.effects_enabled = true;
    look.effects.effects_bleachBypass = 0.6f;
    OndrelleModulesSettings munsell = look;
    munsell.gui.patches3dDisplayOptions = gui::kPatchOptionMunsellHues;
    munsell.gui.patches3dSaturation = 2;
    OndrelleModulesSettings greensFarOut = look;
    greensFarOut.gui.patches3dDisplayOptions = gui::kPatchOptionMunsellGreens;
    greensFarOut.gui.offsetWidth = 400;
    greensFarOut.gui.offsetHeight = 120;
    // The case holds a reference; the settings it names outlive the loop.
    struct Case {
        const char* what;
        int width, height;
        const OndrelleModulesSettings& settings;
    };
    const Case cases[] = {{"chart through the look", 1920, 1080, look},
                          {"odd size", 331, 187, look},
                          {"portrait", 360, 640, look},
                          {"Munsell hues", 640, 360, munsell},
                          {"Munsell greens, large offsets", 640, 360, greensFarOut}};
    for (const Case& c : cases)
        for (const OverlayWrites writes : {OverlayWrites::EveryPixel, OverlayWrites::PatternPixels}) {
            SCOPED_TRACE(std::string(c.what) + (writes == OverlayWrites::PatternPixels ? ", pattern pixels only" : ""));
            const Painted kernel = paint(c.width, c.height, c.settings, false, writes);
            const Painted hostPath = paint(c.width, c.height, c.settings, true, writes);
            // Exact float equality on every channel of every pixel, alpha included; the first
            // difference stops the case and reports x, y.
            for (size_t i = 0; i < kernel.pixels.size(); ++i) {
                const float4 k = kernel.pixels[i], h = hostPath.pixels[i];
                ASSERT_TRUE(k.x == h.x && k.y == h.y && k.z == h.z && k.w == h.w)
                    << "pixel " << i % c.width << ", " << i / c.width;
            }
        }
}

// Before a composite that rewrites every pixel, the stage writes the patterns' pixels only: those
// as it always paints them, the rest left as they were (not even their alpha set).
TEST(PatternWrites, PatternPixelsOnlyLeaveTheRestAsItWas)
{
    OndrelleModulesSettings s = toolsOn();
    s.gui.displayGrayscale = s.gui.showContrastSteps = s.gui.showColorPatches = s.gui.showPatches3d = true;
    // The every-pixel paint tells which pixels lie outside the patterns: those whose colour is
    // still the marker.
    const Painted every = paint(640, 360, s);
    const Painted patterns = paint(640, 360, s, true, OverlayWrites::PatternPixels);
    int left = 0;
    for (size_t i = 0; i < every.pixels.size(); ++i) {
        const float4 e = every.pixels[i], p = patterns.pixels[i];
        const bool outside = e.x == kMarker.x && e.y == kMarker.y && e.z == kMarker.z;
        // Outside the patterns, pattern-pixel writes leave the whole marker, alpha 0.5 included;
        // inside, the pixel must match the every-pixel paint exactly.
        const float4 expected = outside ? kMarker : e;
        ASSERT_TRUE(p.x == expected.x && p.y == expected.y && p.z == expected.z && p.w == expected.w)
            << "pixel " << i % 640 << ", " << i / 640;
        // The every-pixel paint set alpha 1 even outside.
        ASSERT_EQ(e.w, 1.0f);
        left += outside;
    }
    // More than a fifth of 640 x 360, i.e. over 46080 pixels, must lie outside, so the untouched
    // case is really exercised.
    EXPECT_GT(left, 640 * 360 / 5) << "a good part of the image lies outside the patterns";
}

// The host path keeps the last launch's colours for a launch with the same inputs: a spline
// table whose values change between two launches, all else equal, must give the new colours.
TEST(PatternHostPath, RepaintsWhenOnlyTheSplineTableChanges)
{
    OndrelleModulesSettings s = toolsOn();
    s.gui.showColorPatches = true;
    s.dominantColors.enabled = true;
    // Three ranges on, so the spline table changes every target patch.
    s.dominantColors.lowEnabled = s.dominantColors.medEnabled = s.dominantColors.highEnabled = true;
    const Spline steeper = {0.0f, 0.0f, 0.0f, 2.0f, 0.5f, 1.5f};
    // Painted first with the identity table, then kernel and host path with the changed one, in
    // that order.
    const Painted before = paint(640, 360, s);
    const Painted kernel = paint(640, 360, s, false, OverlayWrites::EveryPixel, steeper);
    const Painted hostPath = paint(640, 360, s, true, OverlayWrites::EveryPixel, steeper);
    // memcmp compares bytes, stricter than float equality: 0 and -0 count as different.
    const size_t bytes = kernel.pixels.size() * sizeof(float4);
    EXPECT_NE(std::memcmp(before.pixels.data(), kernel.pixels.data(), bytes), 0) << "the table must change the targets";
    EXPECT_EQ(std::memcmp(hostPath.pixels.data(), kernel.pixels.data(), bytes), 0);
}

} // namespace
