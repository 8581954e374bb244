// The monitoring tools inside a render through the dispatcher: the chart read back from the
// output, the renders that never show the tools, and the curve composite in landscape and
// portrait frames.

#include "CurveComposite_Cuda.h"
#include "DispatcherFixture.h"
#include "Modules/Gui/GuiCurves.h"
#include "Modules/Gui/GuiPatterns.h"

#include <cuda_standin_hooks.h>

#include <cmath>
#include <functional>

namespace {

using namespace dispatcher_test;
using namespace Vexa;

const float4 kGrey = make_float4(0.5f, 0.5f, 0.5f, 1.0f);

OndrelleModulesSettings toolsOn()
{
    OndrelleModulesSettings s = lookOff();
    s.gui = guiStartSettings();
    s.gui.enabled = true;
    return s;
}

class MonitoringDispatchTest : public DispatcherTest {
protected:
    // `beforeRun` acts once the frame's buffers are made.
    std::vector<float4> render(int width, int height, const OndrelleModulesSettings& s,
                               const std::function<void()>& beforeRun = {})
    {
        Frame frame(width, height, std::vector<float4>(static_cast<size_t>(width) * height, kGrey));
        prepare();
        if (beforeRun)
            beforeRun();
        EXPECT_TRUE(dispatcher->renderFrame(0, s, {}, frame.buffers()));
        EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
        return frame.output();
    }
};

TEST_F(MonitoringDispatchTest, ChartPatchesReadBackAsTheTableWithTheLookOff)
{
    OndrelleModulesSettings s = toolsOn();
    s.gui.showPatches3d = true;
    const std::vector<float4> out = render(1920, 1080, s);
    const gui::PatchGridArea a = gui::patchGridArea(1920, 1080, s.gui);
    for (int r = 0; r < gui::kChartPatches; ++r)
        for (int c = 0; c < gui::kChartShownColumns; ++c) {
            const int x = a.ox + a.s + c * (a.u + a.s) + a.u / 2;
            const int y = 1080 - (a.oy + a.s + r * (a.p + a.s) + a.p / 2);
            const float4 p = out[static_cast<size_t>(y) * 1920 + x];
            const float(&v)[3] = gui::colorChecker_sat_col[r][c];
            EXPECT_NEAR(p.x, v[0], 1e-6f) << r << "," << c;
            EXPECT_NEAR(p.y, v[1], 1e-6f) << r << "," << c;
            EXPECT_NEAR(p.z, v[2], 1e-6f) << r << "," << c;
        }
    EXPECT_EQ(ondrelle_standin::hooks::launchCount("k_GUIoverlayDrawingTransform"), 1u);
}

TEST_F(MonitoringDispatchTest, ThumbnailsLutExportsAndRendersWithoutSpatialAwarenessNeverShowTheTools)
{
    OndrelleModulesSettings plain = lookOff();
    const std::vector<float4> without = render(96, 54, plain);
    const RenderContextSettings contexts[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (const RenderContextSettings& context : contexts) {
        OndrelleModulesSettings s = toolsOn();
        s.gui.displayGrayscale = s.gui.showContrastSteps = s.gui.showColorPatches = s.gui.showPatches3d = true;
        s.gui.showCurves = true;
        s.renderContext = context;
        plain.renderContext = context;
        // Counted from here: resetting the runtime would take the buffers from under the
        // dispatcher, whose next run would then fail.
        const std::uint64_t overlays = ondrelle_standin::hooks::launchCount("k_GUIoverlayDrawingTransform");
        const std::uint64_t curves = ondrelle_standin::hooks::launchCount("k_GUICurvesRenderAndDraw");
        const std::vector<float4> shown = render(96, 54, s);
        EXPECT_EQ(ondrelle_standin::hooks::launchCount("k_GUIoverlayDrawingTransform"), overlays);
        EXPECT_EQ(ondrelle_standin::hooks::launchCount("k_GUICurvesRenderAndDraw"), curves);
        EXPECT_TRUE(samePixels(shown, render(96, 54, plain)));
    }
    OndrelleModulesSettings s = toolsOn();
    s.gui.displayGrayscale = true;
    EXPECT_FALSE(samePixels(render(96, 54, s), without)) << "the same tools show in an ordinary render";
}

// The composite's placement on small frames of both orientations: the canvas ground where the
// canvas lies, the (uniform) image where the shrunken image lies.
struct CompositeCase {
    int width, height;
    float scaleFactor;
    int offsetWidth;
};

TEST_F(MonitoringDispatchTest, CurveCanvasLiesInTheFreedBandBesideTheShrunkenImage)
{
    const CompositeCase cases[] = {{192, 108, 0.33f, 0}, {192, 108, 0.5f, 10}, {108, 192, 0.33f, 0},
                                   {108, 192, 0.5f, 6}};
    for (const CompositeCase& c : cases) {
        OndrelleModulesSettings s = toolsOn();
        s.gui.showCurves = true;
        s.gui.scaleFactor = c.scaleFactor;
        s.gui.offsetWidth = c.offsetWidth;
        const std::vector<float4> out = render(c.width, c.height, s);
        const auto at = [&](float x, float y) { return out[static_cast<size_t>(y) * c.width + static_cast<int>(x)]; };
        const CurveCompositeGeometry g = curveCompositeGeometry(c.width, c.height, c.scaleFactor, c.offsetWidth);
        ASSERT_TRUE(g.fits);
        EXPECT_LE(g.canvasSide, static_cast<float>(c.height));
        // The canvas ground inside the plot, clear of the curve, the guides and the axes: input
        // 0.25, output 0.75.
        const float left = static_cast<float>(c.offsetWidth);
        const float bottom = (c.height - g.canvasSide) / 2.0f;
        const float4 ground = at(left + 0.2875f * g.canvasSide, bottom + 0.7125f * g.canvasSide);
        EXPECT_NEAR(ground.x, gui::kCanvasGrey, 0.02f) << c.width << "x" << c.height;
        // The shrunken image: uniform grey, from the canvas band's edge to the right margin.
        const float imageLeft = c.scaleFactor * c.width + c.offsetWidth;
        const float imageRight = c.width - c.offsetWidth;
        for (float x : {imageLeft + 4.0f, (imageLeft + imageRight) / 2.0f, imageRight - 4.0f}) {
            EXPECT_NEAR(at(x, c.height / 2.0f).x, 0.5f, 1e-3f) << c.width << "x" << c.height << " x=" << x;
            EXPECT_GE(x, left + g.canvasSide) << "the canvas never reaches the image";
        }
        // Above and below the shrunken image the freed bands are empty, not its repeated edge.
        const float middle = (imageLeft + imageRight) / 2.0f;
        EXPECT_EQ(at(middle, static_cast<float>(c.height - 1)).x, 0.0f) << c.width << "x" << c.height;
        EXPECT_EQ(at(middle, 0.0f).x, 0.0f) << c.width << "x" << c.height;
    }
}

TEST_F(MonitoringDispatchTest, PortraitGeometryKeepsTheCanvasInsideTheBandAtFullSize)
{
    const CurveCompositeGeometry portrait = curveCompositeGeometry(1080, 1920, 0.33f, 0);
    EXPECT_NEAR(portrait.canvasSide, 0.33f * 1080.0f, 1e-3f);
    EXPECT_NEAR(portrait.canvasOffset.y, (1920.0f - 0.33f * 1080.0f) / 2.0f, 1e-3f);
    EXPECT_NEAR(portrait.shrinkOffset.x, 0.33f * 1080.0f, 1e-2f);
    const CurveCompositeGeometry landscape = curveCompositeGeometry(1920, 1080, 0.33f, 100);
    EXPECT_NEAR(landscape.canvasScale.x, 1920.0f / 1080.0f * 0.33f, 1e-5f);
    EXPECT_NEAR(landscape.canvasOffset.y, (1080.0f - 0.33f * 1920.0f) / 2.0f, 1e-3f);
    EXPECT_NEAR(landscape.shrinkOffset.x, 0.33f * 1920.0f + 100.0f, 1e-2f);
    // The largest scale with the largest offset leaves no room for the image.
    EXPECT_FALSE(curveCompositeGeometry(1920, 1080, 0.8f, 400).fits);
}

TEST_F(MonitoringDispatchTest, WithoutCompositingTexturesTheFrameRendersUnshrunkWithAWarning)
{
    OndrelleModulesSettings s = toolsOn();
    const std::vector<float4> plain = render(64, 36, s); // builds the device's buffers
    s.gui.showCurves = true;
    const std::vector<float4> out = render(64, 36, s, [] { ondrelle_standin::hooks::failNextAllocations(1); });
    EXPECT_TRUE(samePixels(out, plain));
    const std::string log = logText();
    EXPECT_NE(log.find("[warning] Cannot allocate compositing textures: "), std::string::npos) << log;
    EXPECT_NE(log.find("[warning] Skipping curve composite: GPU is out of memory"), std::string::npos) << log;

    // The next render makes them and composites.
    EXPECT_FALSE(samePixels(render(64, 36, s), plain));
}

} // namespace
