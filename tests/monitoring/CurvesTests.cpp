// The curves canvas as k_GUICurvesRenderAndDraw draws it: the plot's geometry, where the curves
// lie against the modules' own functions, and what changes what is drawn.

#include "GuiCurvesKernels_Cuda.h"
#include "Modules/Gui/GuiCurves.h"
#include "Textures/TexSurf_Cuda.h"

#include <cuda_runtime.h>
#include <cuda_standin_hooks.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace Vexa;

struct Canvas {
    int n;
    std::vector<float4> pixels;
    float4 at(int x, int y) const { return pixels[static_cast<size_t>(y) * n + x]; }
};

const float kIdentitySpline[] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
using Spline = float[6];

// `hostPaths` false draws through the kernel's own threads.
Canvas draw(int n, const OndrelleModulesSettings& s, bool hostPaths = true, const Spline& splineValues = kIdentitySpline)
{
    ondrelle_standin::hooks::resetAll();
    ondrelle_standin::hooks::useHostPaths(hostPaths);
    float* spline = nullptr;
    EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&spline), sizeof(Spline)), cudaSuccess);
    cudaMemcpy(spline, splineValues, sizeof(Spline), cudaMemcpyHostToDevice);
    Canvas canvas{n, std::vector<float4>(static_cast<size_t>(n) * n)};
    {
        TexSurf surface(0, n, n, 4, cudaAddressModeBorder, false);
        EXPECT_EQ(launchGuiCurves(n, n, s, spline, 2, surface.surface(), nullptr), cudaSuccess);
        EXPECT_EQ(cudaMemcpy2DFromArray(canvas.pixels.data(), n * sizeof(float4), surface.array(), 0, 0,
                                        n * sizeof(float4), n, cudaMemcpyDeviceToHost),
                  cudaSuccess);
    }
    cudaFree(spline);
    return canvas;
}

OndrelleModulesSettings curvesOn()
{
    OndrelleModulesSettings s{};
    s.gui = guiStartSettings();
    s.gui.enabled = true;
    s.gui.showCurves = true;
    return s;
}

ContrastSettings contrastOf(float contrast, float exposure = 0.0f, float flare = 0.0f)
{
    return ContrastSettings{true, contrast, 0.99375f, 1.0f, 0.99375f, 1.0f, 0.0f, 1.0f, flare, exposure, 0.0f, 1.0f};
}

// Row of the pixel in column x that a curve of this ink covers most (largest mix toward it).
int curveRow(const Canvas& c, const gui::CurvePlot& plot, int x, float3 ink)
{
    int best = -1;
    float bestScore = -1.0f;
    for (int y = plot.my + 2; y <= plot.n - plot.my; ++y) {
        const float4 p = c.at(x, y);
        // Distance from the canvas grey toward the ink, on the channel where they differ most.
        const float score = (ink.x - gui::kCanvasGrey) * (p.x - gui::kCanvasGrey) +
                            (ink.y - gui::kCanvasGrey) * (p.y - gui::kCanvasGrey) +
                            (ink.z - gui::kCanvasGrey) * (p.z - gui::kCanvasGrey);
        if (score > bestScore) {
            bestScore = score;
            best = y;
        }
    }
    return best;
}

int rowOf(const gui::CurvePlot& plot, float v)
{
    return plot.my + static_cast<int>(std::lround(v * static_cast<float>(plot.n - 2 * plot.my)));
}

TEST(CurvePlot, NormalAndExtendedGeometry)
{
    struct Case {
        int n;
        bool extended;
        int p, margin, x0, x1;
    };
    const Case cases[] = {
        {1080, false, 918, 81, 81, 999},
        {1080, true, 459, 310, 81, 541},
        {200, false, 170, 15, 15, 185},
        {200, true, 85, 57, 15, 101},
    };
    for (const Case& c : cases) {
        const gui::CurvePlot plot = gui::curvePlot(c.n, c.extended);
        EXPECT_EQ(plot.p, c.p) << c.n << " " << c.extended;
        EXPECT_EQ(plot.mx, c.margin);
        EXPECT_EQ(plot.my, c.margin);
        EXPECT_EQ(plot.x0, c.x0);
        EXPECT_EQ(plot.x1, c.x1);
        // Both plots are 0.85 n wide; the extended one covers inputs 0 ... 2 at half the height.
        EXPECT_NEAR(gui::plotInput(plot, plot.x1 + plot.p * plot.e), c.extended ? 2.0f : 1.0f, 1.5f * plot.h);
        EXPECT_NEAR(plot.n - 2 * plot.my, c.p, 1);
    }
}

TEST(CurvesCanvas, WithTheLookOffTheSingleGreyCurveIsTheDiagonal)
{
    const int n = 200;
    const Canvas c = draw(n, curvesOn());
    const gui::CurvePlot plot = gui::curvePlot(n, false);
    for (float u : {0.1f, 0.3f, 0.6f, 0.9f}) {
        const int x = plot.x0 + static_cast<int>(std::lround(u * (plot.x1 - plot.x0)));
        EXPECT_NEAR(curveRow(c, plot, x, gui::greyOf(gui::kAxisGrey)), rowOf(plot, gui::plotInput(plot, x)), 1) << u;
        EXPECT_EQ(c.at(x, rowOf(plot, 0.95f)).x, gui::kCanvasGrey) << "ground above the curve";
    }
    // Outside the plot the canvas is the ground; every pixel is opaque.
    EXPECT_EQ(c.at(2, n / 2).x, gui::kCanvasGrey);
    EXPECT_EQ(c.at(n / 2, n - 2).x, gui::kCanvasGrey);
    EXPECT_EQ(c.at(n / 2, n / 2).w, 1.0f);
}

TEST(CurvesCanvas, PlottedPixelsFollowTheContrastFunction)
{
    const int n = 400;
    OndrelleModulesSettings s = curvesOn();
    s.contrast = contrastOf(2.0f, 0.5f, 0.3f);
    const Canvas c = draw(n, s);
    const gui::CurvePlot plot = gui::curvePlot(n, false);
    int checked = 0;
    for (float u : {0.15f, 0.25f, 0.55f, 0.62f, 0.7f}) {
        const int x = plot.x0 + static_cast<int>(std::lround(u * (plot.x1 - plot.x0)));
        const float in = gui::plotInput(plot, x);
        const float exposed = exposureFlare(in, 0.5f, 0.3f);
        const float expected = contrastPixel(make_float3(exposed, exposed, exposed), s.contrast).x;
        // Away from the diagonal and inside the plot, the curve is the darkest-to-lightest peak.
        if (std::fabs(expected - in) < 0.05f || expected <= 0.02f || expected >= 0.98f)
            continue;
        ++checked;
        EXPECT_NEAR(curveRow(c, plot, x, gui::greyOf(gui::kAxisGrey)), rowOf(plot, expected), 1) << u;
    }
    EXPECT_GE(checked, 3);
}

TEST(CurvesCanvas, ToneCurvesDrawThreeChannelsOnlyWhenAllAreShown)
{
    const int n = 300;
    OndrelleModulesSettings s = curvesOn();
    s.dominantColors.enabled = true;
    s.dominantColors.global_blend = 1.0f;
    s.dominantColors.highEnabled = true;
    s.dominantColors.highSat = 2.0f;
    s.dominantColors.highHue = 0.0f;
    s.dominantColors.highNeutralExtent = 0.05f;
    const gui::CurvePlot plot = gui::curvePlot(n, false);
    const Canvas all = draw(n, s);
    const float u = 0.6f;
    const int x = plot.x0 + static_cast<int>(std::lround(u * (plot.x1 - plot.x0)));
    const float3 expected =
        dominantColorsPixel(gui::greyOf(gui::plotInput(plot, x)), s.dominantColors, kIdentitySpline, 2);
    ASSERT_GT(expected.x - expected.z, 0.02f) << "the highlights tint separates red from blue";
    EXPECT_NEAR(curveRow(all, plot, x, make_float3(0.55f, 0.05f, 0.05f)), rowOf(plot, expected.x), 1);
    EXPECT_NEAR(curveRow(all, plot, x, make_float3(0.05f, 0.05f, 0.55f)), rowOf(plot, expected.z), 1);
    const float4 red = all.at(x, rowOf(plot, expected.x));
    EXPECT_GT(red.x, red.y + 0.1f);

    // "contrast only": one grey curve without the tone curves, here the diagonal.
    s.gui.curveDisplayOptions = 1;
    const Canvas contrastOnly = draw(n, s);
    const float4 grey = contrastOnly.at(x, rowOf(plot, gui::plotInput(plot, x)));
    EXPECT_NEAR(grey.x, grey.z, 1e-6f);
    EXPECT_GT(grey.x, gui::kCanvasGrey + 0.1f);

    // With the module off both choices draw the same canvas.
    s.dominantColors.enabled = false;
    const Canvas offOnly = draw(n, s);
    s.gui.curveDisplayOptions = 0;
    const Canvas offAll = draw(n, s);
    for (size_t i = 0; i < offAll.pixels.size(); ++i)
        ASSERT_EQ(offAll.pixels[i].x, offOnly.pixels[i].x) << i;
}

TEST(CurvesCanvas, ExtendedModeShowsInputsUpToTwoAndNoOutputAboveOne)
{
    const int n = 400;
    OndrelleModulesSettings s = curvesOn();
    s.gui.curveExtended = true;
    const Canvas c = draw(n, s);
    const gui::CurvePlot plot = gui::curvePlot(n, true);
    const int half = plot.x0 + (plot.x1 - plot.x0) / 2;
    EXPECT_NEAR(curveRow(c, plot, half, gui::greyOf(gui::kAxisGrey)), rowOf(plot, gui::plotInput(plot, half)), 1);
    // At input 1.5 the diagonal is above the plot: the column is bare ground above the axis.
    const int beyond = plot.x0 + 3 * (plot.x1 - plot.x0) / 2;
    for (int y = plot.my + 2; y <= n - plot.my; ++y)
        ASSERT_EQ(c.at(beyond, y).x, gui::kCanvasGrey) << y;
}

TEST(CurvesCanvas, BackgroundOpacityDoesNotChangeTheCanvasAndHiddenCurvesLeaveItBare)
{
    const int n = 120;
    OndrelleModulesSettings s = curvesOn();
    s.contrast = contrastOf(1.4f);
    s.gui.curveBGopacity = 0.0f;
    const Canvas clear = draw(n, s);
    s.gui.curveBGopacity = 1.0f;
    const Canvas opaque = draw(n, s);
    for (size_t i = 0; i < clear.pixels.size(); ++i)
        ASSERT_EQ(clear.pixels[i].x, opaque.pixels[i].x) << i;

    s.gui.showCurves = false;
    const Canvas bare = draw(n, s);
    for (const float4& p : bare.pixels)
        ASSERT_EQ(p.x, gui::kCanvasGrey);
}

// The stand-in's host path draws from per-column samples: each pixel must still be the kernel's.
TEST(CurvesCanvas, HostPathDrawsTheKernelsPixels)
{
    OndrelleModulesSettings channels = curvesOn();
    channels.contrast = contrastOf(1.4f, 0.3f, 0.01f);
    channels.dominantColors.enabled = true;
    channels.dominantColors.global_blend = 1.0f;
    channels.dominantColors.highEnabled = true;
    channels.dominantColors.highSat = 2.0f;
    channels.dominantColors.lowEnabled = true;
    channels.dominantColors.lowSat = 1.5f;
    channels.dominantColors.lowHue = 200.0f;
    OndrelleModulesSettings single = channels;
    single.gui.curveDisplayOptions = 1;
    OndrelleModulesSettings extended = channels;
    extended.gui.curveExtended = true;
    OndrelleModulesSettings hidden = channels;
    hidden.gui.showCurves = false;
    // Steep curves: a line reaches many rows of its column.
    OndrelleModulesSettings steep = channels;
    steep.contrast = contrastOf(4.0f, 1.5f, 0.0f);
    for (const OndrelleModulesSettings& s : {channels, single, extended, hidden, steep}) {
        for (const int n : {1, 37, 160}) {
            const Canvas kernel = draw(n, s, false);
            const Canvas hostPath = draw(n, s);
            for (size_t i = 0; i < kernel.pixels.size(); ++i) {
                const float4 k = kernel.pixels[i], h = hostPath.pixels[i];
                ASSERT_TRUE(k.x == h.x && k.y == h.y && k.z == h.z && k.w == h.w) << "n " << n << ", pixel " << i;
            }
        }
    }
}

// The host path keeps the last launch's samples for a launch with the same inputs: a spline
// table whose values change between two launches, all else equal, must give the new curves.
TEST(CurvesCanvas, HostPathRedrawsWhenOnlyTheSplineTableChanges)
{
    OndrelleModulesSettings s = curvesOn();
    s.dominantColors.enabled = true;
    s.dominantColors.global_blend = 1.0f;
    s.dominantColors.lowEnabled = true;
    s.dominantColors.lowSat = 1.5f;
    const Spline steeper = {0.0f, 0.0f, 0.0f, 2.0f, 0.5f, 1.5f};
    const Canvas before = draw(96, s);
    const Canvas kernel = draw(96, s, false, steeper);
    const Canvas hostPath = draw(96, s, true, steeper);
    EXPECT_NE(std::memcmp(before.pixels.data(), kernel.pixels.data(), kernel.pixels.size() * sizeof(float4)), 0)
        << "the table must change the curves";
    EXPECT_EQ(std::memcmp(hostPath.pixels.data(), kernel.pixels.data(), kernel.pixels.size() * sizeof(float4)), 0);
}

} // namespace
