// The viewer drawing small, known instance sets on Mesa's software renderer, read back and
// checked by pixels against the camera and the shading written out independently here.
#include "ColorVolumeGL.h"

#include "ColorVolumeCamera.h"
#include "GLTestSupport.h"
#include "VoxelInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using colorvolume_test::LoggedTest;
using Vexa::ColorVolumeGL;
using Vexa::VoxelInstance;

constexpr int kEdge = 96;
constexpr float kBackground = 0.2f;

// sRGB decode, 0.8 gamma, gain 1.8, ACEScct encode.
float displayChannel(float x)
{
    const float linear = x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
    const float lifted = std::pow(std::max(linear, 0.0f), 0.8f) * 1.8f;
    return lifted <= 0.0078125f ? lifted * 10.5402377416545f + 0.0729055341958355f : (std::log2(lifted) + 9.72f) / 17.52f;
}

// The six colours a flat-lit face of a cube of colour c can show.
std::vector<std::array<float, 3>> faceColours(const std::array<float, 3>& c)
{
    const float lx = 1.0f, ly = 1.0f, lz = 0.8f;
    const float length = std::sqrt(lx * lx + ly * ly + lz * lz);
    const float lightAlong[6] = {-lz, lz, -lx, lx, -ly, ly}; // n . l for the six outward normals
    std::vector<std::array<float, 3>> colours;
    for (float along : lightAlong) {
        const float d = std::clamp(along / length, 0.0f, 1.0f);
        colours.push_back({displayChannel(c[0] * (0.5f + 0.25f * d)), displayChannel(c[1] * (0.5f + 0.25f * d)),
                           displayChannel(c[2] * (0.5f + 0.25f * d))});
    }
    return colours;
}

VoxelInstance instance(std::array<float, 3> colour, std::array<float, 3> position, int gridIndex)
{
    return VoxelInstance{make_float3(position[0], position[1], position[2]), make_float3(colour[0], colour[1], colour[2]),
                         1.0f, gridIndex};
}

Vexa::GuiSettings defaultView()
{
    Vexa::GuiSettings gui{};
    gui.cubeRotationX = 65.0f;
    gui.cubeRotationY = 2.0f;
    gui.cubeRotationZ = 2.0f;
    gui.cubeZoom = 1.0f;
    gui.cubeVertices = true;
    gui.cubeBgOpacity = 0.5f;
    return gui;
}

// Pixels within 3 of anything the camera draws: the hull's edges, the axes, and the box
// between two corners (a cube).
std::vector<bool> drawnMask(const Vexa::Mat4& vp, const std::array<std::array<float, 3>, 2>& box)
{
    std::vector<bool> mask(static_cast<size_t>(kEdge) * kEdge, false);
    const auto mark = [&](float r, float g, float b) {
        const Vexa::ViewPoint p = Vexa::projectToView(vp, r, g, b, kEdge);
        if (!p.visible)
            return;
        for (int y = static_cast<int>(p.y) - 3; y <= static_cast<int>(p.y) + 3; ++y)
            for (int x = static_cast<int>(p.x) - 3; x <= static_cast<int>(p.x) + 3; ++x)
                if (x >= 0 && y >= 0 && x < kEdge && y < kEdge)
                    mask[static_cast<size_t>(y) * kEdge + x] = true;
    };
    const auto segment = [&](std::array<float, 3> a, std::array<float, 3> b, int steps) {
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            mark(a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2]));
        }
    };
    for (int corner = 0; corner < 8; ++corner)
        for (int axis = 0; axis < 3; ++axis) {
            const std::array<float, 3> a = {float(corner & 1), float((corner >> 1) & 1), float((corner >> 2) & 1)};
            std::array<float, 3> b = a;
            b[static_cast<size_t>(axis)] = 1.0f;
            segment(a, b, 400);
        }
    segment({0, 0, 0}, {10, 0, 0}, 4000);
    segment({0, 0, 0}, {0, 10, 0}, 4000);
    segment({0, 0, 0}, {0, 0, 10}, 4000);
    segment({0, 0, 0}, {100, 100, 100}, 40000);
    const int steps = 40;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j)
            for (int k = 0; k <= steps; ++k) {
                const auto along = [&](int n, int a) {
                    return box[0][static_cast<size_t>(a)] +
                           static_cast<float>(n) / steps * (box[1][static_cast<size_t>(a)] - box[0][static_cast<size_t>(a)]);
                };
                mark(along(i, 0), along(j, 1), along(k, 2));
            }
    return mask;
}

class ColorVolumeGLTest : public LoggedTest {
protected:
    // Draws the instances and returns the read-back picture (edge x edge RGBA, bottom row first).
    std::vector<float4> draw(ColorVolumeGL& viewer, const std::vector<VoxelInstance>& instances,
                             const Vexa::GuiSettings& gui, float voxelSize)
    {
        if (!instances.empty())
            viewer.uploadInstances(instances.data(), instances.size() * sizeof(VoxelInstance), nullptr);
        viewer.renderVolume(static_cast<int>(instances.size()), Vexa::colorVolumeViewProjection(gui), gui, voxelSize);
        std::vector<float4> picture(static_cast<size_t>(viewer.width()) * viewer.height());
        viewer.readbackImage(reinterpret_cast<float*>(picture.data()), nullptr);
        return picture;
    }

    static float4 at(const std::vector<float4>& picture, int edge, float x, float y)
    {
        return picture[static_cast<size_t>(static_cast<int>(y)) * edge + static_cast<int>(x)];
    }
};

// One big cube: its middle shows one of its lit faces in display-converted ACEScct, and a
// spot the camera puts nowhere near it, the hull or the axes shows the background.
TEST_F(ColorVolumeGLTest, ACubeShowsItsLitColourWhereTheCameraPutsItAndBackgroundElsewhere)
{
    COLORVOLUME_REQUIRE_CONTEXT(context);
    ColorVolumeGL viewer;
    viewer.initViewer(*context, kEdge, kEdge);
    const Vexa::GuiSettings gui = defaultView();
    const std::array<float, 3> colour = {0.9f, 0.3f, 0.1f};
    const std::vector<float4> picture = draw(viewer, {instance(colour, {0.3f, 0.3f, 0.3f}, 1)}, gui, 0.4f);

    const Vexa::Mat4 vp = Vexa::colorVolumeViewProjection(gui);
    const Vexa::ViewPoint middle = Vexa::projectToView(vp, 0.5f, 0.5f, 0.5f, kEdge);
    const float4 seen = at(picture, kEdge, middle.x, middle.y);
    float nearest = 1e9f;
    for (const auto& face : faceColours(colour))
        nearest = std::min(nearest, std::max({std::fabs(seen.x - face[0]), std::fabs(seen.y - face[1]),
                                              std::fabs(seen.z - face[2])}));
    EXPECT_LT(nearest, 2e-3f) << "middle pixel (" << seen.x << ", " << seen.y << ", " << seen.z << ")";

    // Every pixel the camera keeps clear of the cube, the hull and the axes is the clear colour.
    const std::vector<bool> drawn = drawnMask(vp, {{{0.3f, 0.3f, 0.3f}, {0.7f, 0.7f, 0.7f}}});
    int background = 0;
    for (int y = 0; y < kEdge; ++y)
        for (int x = 0; x < kEdge; ++x) {
            if (drawn[static_cast<size_t>(y) * kEdge + x])
                continue;
            const float4 p = picture[static_cast<size_t>(y) * kEdge + x];
            ASSERT_EQ(p.x, kBackground) << "pixel " << x << ", " << y;
            ASSERT_EQ(p.y, kBackground) << "pixel " << x << ", " << y;
            ASSERT_EQ(p.z, kBackground) << "pixel " << x << ", " << y;
            ++background;
        }
    EXPECT_GT(background, kEdge * kEdge / 3) << "most of the picture is background";
}

// Lines join a colour to its new place only for nodes whose i + j + k is a multiple of 16, and
// only while the displacement switch is on.
TEST_F(ColorVolumeGLTest, DisplacementLinesOnlyForEverySixteenthDiagonalAndWhenSwitchedOn)
{
    COLORVOLUME_REQUIRE_CONTEXT(context);
    ColorVolumeGL viewer;
    viewer.initViewer(*context, kEdge, kEdge);
    const std::array<float, 3> from = {0.15f, 0.2f, 0.85f};
    const std::array<float, 3> to = {0.85f, 0.8f, 0.2f};
    const float tinyCube = 0.001f;
    const Vexa::GuiSettings on = defaultView();
    Vexa::GuiSettings off = on;
    off.cubeVertices = false;
    const std::vector<float4> empty = draw(viewer, {}, on, tinyCube);
    const Vexa::ViewPoint mid =
        Vexa::projectToView(Vexa::colorVolumeViewProjection(on), 0.5f, 0.5f, 0.525f, kEdge);

    const struct {
        int gridIndex;
        const Vexa::GuiSettings* gui;
        bool line;
    } cases[] = {{16, &on, true}, {48, &on, true}, {0, &on, true}, {17, &on, false}, {33, &on, false}, {16, &off, false}};
    for (const auto& c : cases) {
        const std::vector<float4> picture = draw(viewer, {instance(from, to, c.gridIndex)}, *c.gui, tinyCube);
        float change = 0.0f;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const float4 a = at(picture, kEdge, mid.x + dx, mid.y + dy);
                const float4 b = at(empty, kEdge, mid.x + dx, mid.y + dy);
                change = std::max({change, std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
            }
        if (c.line)
            EXPECT_GT(change, 0.01f) << "grid index " << c.gridIndex << ": no line at its middle";
        else
            EXPECT_EQ(change, 0.0f) << "grid index " << c.gridIndex << ": unexpected line";
    }
}

// The stand-in answers "not supported" to sharing GL objects: the OpenGL paths carry the frame,
// which is expected, not a fault: at most one information line for the whole process (other
// tests here may have said it already), never an error, however often registration is tried.
// A new size remakes the targets at that size; release is final and safe twice.
TEST_F(ColorVolumeGLTest, InteropRefusedResizeAndRelease)
{
    COLORVOLUME_REQUIRE_CONTEXT(context);
    ColorVolumeGL viewer;
    viewer.initViewer(*context, kEdge, kEdge);
    viewer.registerInterop();
    EXPECT_FALSE(viewer.bufferInteropRegistered());
    EXPECT_FALSE(viewer.textureInteropRegistered());
    viewer.registerInterop();
    std::string log = logText();
    EXPECT_EQ(log.find("interop registration failed"), std::string::npos) << log;
    const auto said = [&log] {
        std::size_t count = 0;
        for (std::size_t at = 0; (at = log.find("CUDA cannot share", at)) != std::string::npos; ++at)
            ++count;
        return count;
    };
    EXPECT_LE(said(), 1u) << log;
    EXPECT_EQ(log.find("Failed to"), std::string::npos) << "framebuffers must be complete: " << log;
    EXPECT_EQ(log.find("Shader"), std::string::npos) << "shaders must compile and link: " << log;
    EXPECT_EQ(viewer.samples(), ColorVolumeGL::kRequestedSamples);

    viewer.resizeViewer(40, 40);
    log = logText();
    EXPECT_LE(said(), 1u) << "registration after a resize says nothing new: " << log;
    EXPECT_EQ(viewer.width(), 40);
    EXPECT_EQ(viewer.height(), 40);
    const std::vector<float4> small = draw(viewer, {}, defaultView(), 0.01f);
    EXPECT_EQ(small.front().x, kBackground);
    EXPECT_EQ(small.back().x, kBackground);

    viewer.releaseViewer();
    viewer.releaseViewer();
    std::vector<float4> untouched(40 * 40, make_float4(-1, -1, -1, -1));
    viewer.readbackImage(reinterpret_cast<float*>(untouched.data()), nullptr);
    EXPECT_EQ(untouched.front().x, -1.0f) << "a released viewer reads nothing back";
}

} // namespace
