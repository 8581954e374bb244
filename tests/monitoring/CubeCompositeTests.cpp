// The cube view inside a render through the dispatcher: the view beside the shrunken image in
// landscape and portrait frames, read back by pixels against the camera; the GL render thread's
// life with the renders that show the cube and with unload.

#include "ColorVolumeCamera.h"
#include "ColorVolumeViewer.h"
#include "CubeViewPixels.h"
#include "DispatcherFixture.h"
#include "GLTestSupport.h"
#include "OffscreenGL/OffscreenContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace dispatcher_test;
using namespace Vexa;

using namespace cubeview_test;
using colorvolume_test::glThreadsAlive;
using colorvolume_test::headlessContextAvailable;

const float4 kGrey = make_float4(0.5f, 0.5f, 0.5f, 1.0f);

OndrelleModulesSettings cubeShown()
{
    OndrelleModulesSettings s = lookOff();
    s.gui = guiStartSettings();
    s.gui.enabled = true;
    s.gui.showCube = true;
    setDefaultCubeCamera(s.gui);
    s.gui.cubeVertices = true;
    s.gui.cubeBlendAll = 1.0f;
    return s;
}

class CubeCompositeTest : public DispatcherTest {
protected:
    std::vector<float4> render(int width, int height, const OndrelleModulesSettings& s)
    {
        Frame frame(width, height, std::vector<float4>(static_cast<size_t>(width) * height, kGrey));
        prepare();
        EXPECT_TRUE(dispatcher->renderFrame(0, s, {}, frame.buffers()));
        EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
        return frame.output();
    }
};

TEST_F(CubeCompositeTest, TheViewLiesInTheFreedBandWithTheLatticeWhereTheCameraPutsIt)
{
    if (!headlessContextAvailable())
        GTEST_SKIP() << "no headless OpenGL context here";
    const OndrelleModulesSettings s = cubeShown();
    const Mat4 vp = colorVolumeViewProjection(s.gui);
    // Landscape, and portrait, where the view fills the freed band's width instead of
    // reaching over the shrunken image.
    for (const auto& [width, height] : {std::pair{640, 360}, std::pair{360, 640}}) {
        const std::vector<float4> out = render(width, height, s);
        const ViewInFrame view = ViewInFrame::of(width, height);
        const PixelAt pixel = [&](int x, int y) { return out[static_cast<size_t>(y) * width + x]; };
        const float side = view.side;
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));

        for (const auto& [fx, fy] : backgroundPoints()) {
            const float4 p = pixel(view.x(fx), view.y(fy));
            EXPECT_NEAR(p.x, kViewBackground, 2e-3f) << fx << ", " << fy;
            EXPECT_NEAR(p.z, kViewBackground, 2e-3f) << fx << ", " << fy;
        }
        for (const std::string& fault : cornersNotShowingTheirColour(vp, view, pixel))
            ADD_FAILURE() << fault;
        // Beside the square the band is black; the shrunken image keeps its grey.
        const int bandX = static_cast<int>(side / 2);
        EXPECT_EQ(out[static_cast<size_t>(1) * width + bandX].x, 0.0f) << "below the view";
        const int imageX = static_cast<int>(side) + static_cast<int>(0.67f * width / 2);
        const float4 image = out[static_cast<size_t>(height / 2) * width + imageX];
        EXPECT_NEAR(image.x, 0.5f, 1e-4f);
        EXPECT_NEAR(image.z, 0.5f, 1e-4f);
    }
}

// The thread starts with the first render that shows the cube (not before), and unload stops
// and joins it; a later render starts it again.
TEST_F(CubeCompositeTest, TheGLThreadStartsWithTheCubeAndStopsAtUnload)
{
    if (!headlessContextAvailable())
        GTEST_SKIP() << "no headless OpenGL context here";
    OndrelleModulesSettings curves = cubeShown();
    curves.gui.showCube = false;
    curves.gui.showCurves = true;
    render(96, 64, curves);
    EXPECT_EQ(glThreadsAlive(), 0) << "no cube shown yet";

    OndrelleModulesSettings thumbnail = cubeShown();
    thumbnail.renderContext.thumbnailRender = true;
    render(96, 64, thumbnail);
    EXPECT_EQ(glThreadsAlive(), 0) << "thumbnails never show the cube";

    render(96, 64, cubeShown());
    EXPECT_EQ(glThreadsAlive(), 1);
    EXPECT_TRUE(ColorVolumeViewer::process().active());

    dispatcher->stopColorVolumeView();
    EXPECT_EQ(glThreadsAlive(), 0);
    EXPECT_FALSE(ColorVolumeViewer::process().active());

    render(96, 64, cubeShown());
    EXPECT_EQ(glThreadsAlive(), 1) << "a render after unload starts the view again";
    dispatcher.reset();
    EXPECT_EQ(glThreadsAlive(), 0) << "the last device record gives the view back";
}

} // namespace
