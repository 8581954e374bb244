// The cube view inside a render through the dispatcher: the view beside the shrunken image in
// landscape and portrait frames, read back by pixels against the camera; the GL render thread's
// life with the renders that show the cube and with unload.

#include "ColorVolumeCamera.h"
#include "ColorVolumeViewer.h"
#include "DispatcherFixture.h"
#include "OffscreenGL/OffscreenContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace dispatcher_test;
using namespace Vexa;

const float4 kGrey = make_float4(0.5f, 0.5f, 0.5f, 1.0f);
constexpr float kViewBackground = 0.2f;

OndrelleModulesSettings cubeShown()
{
    OndrelleModulesSettings s = lookOff();
    s.gui = guiStartSettings();
    s.gui.enabled = true;
    s.gui.showCube = true;
    s.gui.cubeRotationX = 180.0f - 115.0f;
    s.gui.cubeRotationY = 180.0f - 178.0f;
    s.gui.cubeRotationZ = 2.0f;
    s.gui.cubeZoom = 1.0f;
    s.gui.cubeVertices = true;
    s.gui.cubeBlendAll = 1.0f;
    return s;
}

int glThreadsAlive()
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name == "Vexa_GLRenderTh";
    }
    return count;
}

bool headlessContextAvailable()
{
    std::string failure;
    return OffscreenGL::OffscreenContext::create(failure) != nullptr;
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

// Where a point of the view (fractions of its edge, from the bottom left) lands in the frame:
// a square of side scaleFactor·width at the left, vertically centred.
struct Placement {
    int width, height;
    float side;
    float bottom;
    float4 at(const std::vector<float4>& out, float fx, float fy) const
    {
        const int x = static_cast<int>(fx * side);
        const int y = static_cast<int>(bottom + fy * side);
        return out[static_cast<size_t>(y) * width + x];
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
        const float side = 0.33f * static_cast<float>(width);
        const Placement view{width, height, side, (static_cast<float>(height) - side) / 2.0f};
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));

        // The view's background where the camera draws nothing (clear of the hull and axes).
        for (const auto& [fx, fy] : {std::pair{0.95f, 0.95f}, std::pair{0.95f, 0.05f}, std::pair{0.05f, 0.05f}}) {
            const float4 p = view.at(out, fx, fy);
            EXPECT_NEAR(p.x, kViewBackground, 2e-3f) << fx << ", " << fy;
            EXPECT_NEAR(p.z, kViewBackground, 2e-3f) << fx << ", " << fy;
        }
        // The lattice's six coloured corners, each showing its colour: the channels it has
        // well above those it lacks.
        for (int corner = 1; corner < 7; ++corner) {
            const float node[3] = {float(corner & 1), float((corner >> 1) & 1), float((corner >> 2) & 1)};
            const ViewPoint p = projectToView(vp, node[0] + 0.005f, node[1] + 0.005f, node[2] + 0.005f, 1);
            const float4 px = view.at(out, p.x, p.y);
            const float seen[3] = {px.x, px.y, px.z};
            float lowestOn = 1.0f, highestOff = 0.0f;
            for (int c = 0; c < 3; ++c) {
                if (node[c] > 0.0f)
                    lowestOn = std::min(lowestOn, seen[c]);
                else
                    highestOff = std::max(highestOff, seen[c]);
            }
            EXPECT_GT(lowestOn, highestOff + 0.05f) << "corner " << corner;
        }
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
