// k_composeOverlay: what it reads where, and the stand-in's host path against the kernel's
// own threads.

#include "CompositeKernels_Cuda.h"
#include "Filters/LanczosMath.h"
#include "Textures/TexSurf_Cuda.h"

#include <cuda_runtime.h>
#include <cuda_standin_hooks.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace Vexa;

constexpr int kWidth = 37;
constexpr int kHeight = 23;

// Distinct values per pixel and surface, with infinities, NaN and negative zeros among them.
std::vector<float4> pattern(int width, int height, float salt)
{
    std::vector<float4> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const float v = salt + 0.01f * static_cast<float>(i);
        const float special = i % 29 == 3   ? std::numeric_limits<float>::infinity()
                              : i % 31 == 5 ? std::numeric_limits<float>::quiet_NaN()
                              : i % 7 == 1  ? -0.0f
                                            : v;
        pixels[i] = make_float4(special, -v, 0.5f * v, 0.25f);
    }
    return pixels;
}

void upload(const TexSurf& surface, const std::vector<float4>& pixels)
{
    const size_t rowBytes = static_cast<size_t>(surface.width()) * sizeof(float4);
    ASSERT_EQ(cudaMemcpy2DToArray(surface.array(), 0, 0, pixels.data(), rowBytes, rowBytes, surface.height(),
                                  cudaMemcpyHostToDevice),
              cudaSuccess);
}

// The shrunken image's intermediate: the horizontal pass of a kHeight-row image, kWidth across.
int passRows() { return lanczos::passRows(kHeight); }

ShrunkImage shrunk(const TexSurf& pass, float scale, int shiftX, int shiftY, PixelRect rect)
{
    return ShrunkImage{pass.surface(), kHeight, scale, shiftX, shiftY, rect};
}

std::vector<float4> compose(const ShrunkImage& image, const TexSurf& canvas, PixelRect canvasRect, bool hostPaths)
{
    ondrelle_standin::hooks::useHostPaths(hostPaths);
    std::vector<float4> out = pattern(kWidth, kHeight, 7.0f);
    float4* device = nullptr;
    const size_t bytes = out.size() * sizeof(float4);
    EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&device), bytes), cudaSuccess);
    cudaMemcpy(device, out.data(), bytes, cudaMemcpyHostToDevice);
    EXPECT_EQ(launchComposeOverlay(kWidth, kHeight, image, canvas.surface(), canvasRect, device, nullptr),
              cudaSuccess);
    cudaMemcpy(out.data(), device, bytes, cudaMemcpyDeviceToHost);
    cudaFree(device);
    ondrelle_standin::hooks::useHostPaths(true);
    return out;
}

// An even intermediate resamples to itself exactly (powers of two keep every product exact).
TEST(ComposeOverlay, ReadsEachSurfaceOnlyInsideItsRectangle)
{
    const TexSurf pass(0, kWidth, passRows(), 4);
    const TexSurf canvas(0, kWidth + 9, kWidth + 9, 4);
    upload(pass, std::vector<float4>(static_cast<size_t>(kWidth) * passRows(), make_float4(1.0f, 2.0f, 4.0f, 0.0f)));
    upload(canvas, std::vector<float4>(static_cast<size_t>(kWidth + 9) * (kWidth + 9),
                                       make_float4(0.5f, 0.25f, 0.125f, 0.0f)));
    const PixelRect imageRect{10, 3, 30, 20}, canvasRect{2, 5, 12, 15};
    const std::vector<float4> out = compose(shrunk(pass, 0.75f, 6, 3, imageRect), canvas, canvasRect, true);
    const auto inside = [](const PixelRect& r, int x, int y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float4 p = out[static_cast<size_t>(y) * kWidth + x];
            const float image = inside(imageRect, x, y) ? 1.0f : 0.0f;
            const float r = image + (inside(canvasRect, x, y) ? 0.5f : 0.0f);
            ASSERT_EQ(p.x, r) << x << ", " << y;
            ASSERT_EQ(p.z, 4.0f * image + (inside(canvasRect, x, y) ? 0.125f : 0.0f)) << x << ", " << y;
            ASSERT_EQ(p.w, 1.0f) << x << ", " << y;
        }
}

// Bit for bit, NaN where the kernel gives NaN (which of two NaNs a sum keeps is the compiler's
// choice of operand order).
bool sameValues(const std::vector<float4>& a, const std::vector<float4>& b)
{
    const auto same = [](float p, float q) {
        return std::memcmp(&p, &q, sizeof p) == 0 || (std::isnan(p) && std::isnan(q));
    };
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i].x, b[i].x) || !same(a[i].y, b[i].y) || !same(a[i].z, b[i].z) || !same(a[i].w, b[i].w))
            return false;
    return a.size() == b.size();
}

// The host path resamples the image's rows at once and cuts rows at the rectangles' sides:
// each pixel must still be the kernel's, shrunk or enlarged, shifted, with rectangles that
// overlap, reach past the frame and the canvas surface, lie outside or are empty.
TEST(ComposeOverlay, HostPathComposesTheKernelsPixels)
{
    const TexSurf pass(0, kWidth, passRows(), 4);
    const TexSurf canvas(0, 19, 31, 4);
    upload(pass, pattern(kWidth, passRows(), 1.0f));
    upload(canvas, pattern(19, 31, -3.0f));
    struct Case {
        const char* what;
        float scale;
        int shiftX, shiftY;
        PixelRect image, canvas;
    };
    const Case cases[] = {{"overlapping", 0.6f, 5, 2, {10, 2, 30, 20}, {3, 4, 14, 18}},
                          {"past the frame and the canvas surface", 1.5f, 0, -3, {-4, -2, 50, 40}, {5, -3, 60, 30}},
                          {"canvas outside", 0.3f, 0, 0, {0, 0, kWidth, kHeight}, {40, 0, 50, 10}},
                          {"both empty", 0.75f, 2, 2, {8, 8, 8, 20}, {5, 9, 2, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ShrunkImage image = shrunk(pass, c.scale, c.shiftX, c.shiftY, c.image);
        const std::vector<float4> kernel = compose(image, canvas, c.canvas, false);
        const std::vector<float4> hostPath = compose(image, canvas, c.canvas, true);
        ASSERT_TRUE(sameValues(kernel, hostPath));
    }
}

} // namespace
