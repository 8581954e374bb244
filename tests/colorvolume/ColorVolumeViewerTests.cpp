// The process-wide view state: the GL thread's life by references, a frame of the look-off
// lattice drawn and handed to the composite, and the headless answer.
#include "ColorVolumeViewer.h"

#include "ColorVolumeCamera.h"
#include "GLTestSupport.h"
#include "OffscreenGL/OffscreenContext.h"

#include <cuda_runtime.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using colorvolume_test::glThreadsAlive;
using colorvolume_test::headlessContextAvailable;
using colorvolume_test::LoggedTest;
using Vexa::ColorVolumeViewer;

class ColorVolumeViewerTest : public LoggedTest {};

TEST_F(ColorVolumeViewerTest, TheViewIsTheShorterSideCappedAt2048)
{
    EXPECT_EQ(ColorVolumeViewer::viewEdge(1920, 1080), 1080);
    EXPECT_EQ(ColorVolumeViewer::viewEdge(1080, 1920), 1080);
    EXPECT_EQ(ColorVolumeViewer::viewEdge(3840, 2160), 2048);
    EXPECT_EQ(ColorVolumeViewer::viewEdge(16384, 16384), 2048);
}

// No OpenGL context to be had: one attempt, one log line, and from then on every request
// answers at once without trying again and without a thread.
TEST_F(ColorVolumeViewerTest, WithoutAContextTheViewIsRefusedOnceAndForAllAtOnce)
{
    int attempts = 0;
    ColorVolumeViewer viewer([&] {
        ++attempts;
        return std::unique_ptr<Vexa::OffscreenGL::OffscreenContext>();
    });
    EXPECT_FALSE(viewer.acquire(0, 256));
    EXPECT_FALSE(viewer.acquire(0, 256));
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(viewer.active());
    EXPECT_EQ(glThreadsAlive(), 0);

    Vexa::OndrelleModulesSettings s{};
    Vexa::ColorVolumeFrameInputs inputs;
    inputs.settings = &s;
    bool composited = false;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(viewer.renderFrame(inputs, [&](const Vexa::ColorVolumePicture&) { composited = true; }));
    EXPECT_FALSE(composited);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST_F(ColorVolumeViewerTest, TheThreadLivesWhileAnyDeviceRecordUsesTheView)
{
    if (!headlessContextAvailable())
        GTEST_SKIP() << "no headless OpenGL context here";
    ColorVolumeViewer viewer;
    ASSERT_TRUE(viewer.acquire(0, 64));
    ASSERT_TRUE(viewer.acquire(0, 32)) << "a second user shares the view";
    EXPECT_TRUE(viewer.active());
    EXPECT_EQ(viewer.edge(), 64);
    EXPECT_EQ(glThreadsAlive(), 1);
    viewer.resize(48);
    EXPECT_EQ(viewer.edge(), 48);

    viewer.releaseReference();
    EXPECT_TRUE(viewer.active());
    viewer.releaseReference();
    EXPECT_FALSE(viewer.active());
    EXPECT_EQ(glThreadsAlive(), 0) << "the last user stops and joins the thread";

    ASSERT_TRUE(viewer.acquire(0, 64));
    viewer.shutdown();
    EXPECT_FALSE(viewer.active());
    EXPECT_EQ(glThreadsAlive(), 0) << "unload leaves no thread, whatever the references";
}

// Two renders share the one picture buffer: while one composites its picture, the other's frame
// must wait, or its read-back would overwrite the picture half-way through the copy. The two
// frames differ in the background's alpha (the opacity's 1/2.2 power). The pause, longer than a
// frame of the software renderer, only gives an unlocked view the time to show the fault.
TEST_F(ColorVolumeViewerTest, AnotherRenderWaitsWhileAPictureIsComposited)
{
    if (!headlessContextAvailable())
        GTEST_SKIP() << "no headless OpenGL context here";
    ColorVolumeViewer viewer;
    ASSERT_TRUE(viewer.acquire(0, 48));
    Vexa::OndrelleModulesSettings clear{}, opaque{};
    clear.gui.cubeBgOpacity = 0.0f;
    opaque.gui.cubeBgOpacity = 1.0f;
    Vexa::ColorVolumeFrameInputs first, second;
    first.settings = &clear;
    second.settings = &opaque;

    std::thread other;
    std::atomic<bool> otherDrawn{false};
    ASSERT_TRUE(viewer.renderFrame(first, [&](const Vexa::ColorVolumePicture& p) {
        EXPECT_EQ(p.pixels[0].w, 0.0f);
        other = std::thread([&] { otherDrawn = viewer.renderFrame(second, [](const Vexa::ColorVolumePicture&) {}); });
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        EXPECT_FALSE(otherDrawn.load()) << "a second frame ran during the composite";
        EXPECT_EQ(p.pixels[0].w, 0.0f) << "the picture changed under the composite";
    }));
    other.join();
    EXPECT_TRUE(otherDrawn.load());
    viewer.shutdown();
}

// The look off: the lattice is the colour cube itself, so each corner node shows its colour
// where the camera puts that corner. The default view looks along the neutral axis, with
// white in front and black right behind it, so black is the one corner not seen.
TEST_F(ColorVolumeViewerTest, AFrameOfTheLookOffShowsTheLatticeCornersWhereTheCameraPutsThem)
{
    if (!headlessContextAvailable())
        GTEST_SKIP() << "no headless OpenGL context here";
    constexpr int edge = 512;
    ColorVolumeViewer viewer;
    ASSERT_TRUE(viewer.acquire(0, edge));
    Vexa::OndrelleModulesSettings s{};
    s.gui.cubeRotationX = 65.0f;
    s.gui.cubeRotationY = 2.0f;
    s.gui.cubeRotationZ = 2.0f;
    s.gui.cubeZoom = 1.0f;
    s.gui.cubeBlendAll = 1.0f;
    s.gui.cubeVertices = true;
    Vexa::ColorVolumeFrameInputs inputs;
    inputs.settings = &s;
    std::vector<float4> picture;
    ASSERT_TRUE(viewer.renderFrame(inputs, [&](const Vexa::ColorVolumePicture& p) {
        ASSERT_EQ(p.edge, edge);
        picture.assign(p.pixels, p.pixels + static_cast<size_t>(edge) * edge);
    }));
    ASSERT_EQ(picture.size(), static_cast<size_t>(edge) * edge);

    const Vexa::Mat4 vp = Vexa::colorVolumeViewProjection(s.gui);
    const float dark = 0.0729055341958355f; // what black shows after the display conversion
    for (int corner = 1; corner < 8; ++corner) {
        const float r = float(corner & 1), g = float((corner >> 1) & 1), b = float((corner >> 2) & 1);
        // The node's cube spans one hundredth of the cube from the node upwards.
        const Vexa::ViewPoint p = Vexa::projectToView(vp, r + 0.005f, g + 0.005f, b + 0.005f, edge);
        const float4 px = picture[static_cast<size_t>(p.y) * edge + static_cast<size_t>(p.x)];
        const float channels[3] = {px.x, px.y, px.z};
        const float node[3] = {r, g, b};
        for (int c = 0; c < 3; ++c) {
            if (node[c] > 0.0f)
                EXPECT_GT(channels[c], 0.3f) << "corner " << corner << " channel " << c;
            else
                EXPECT_NEAR(channels[c], dark, 0.03f) << "corner " << corner << " channel " << c;
        }
    }
    // Far from the cube, in the picture's corners, the background.
    EXPECT_EQ(picture[static_cast<size_t>(edge - 1) * edge + edge - 1].x, 0.2f);
    EXPECT_EQ(picture[edge - 1].y, 0.2f);
    viewer.shutdown();
}

} // namespace
