// k_composeOverlay: what it reads where, and the stand-in's host path against the kernel's
// own threads.

#include "CompositeKernels_Cuda.h"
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

std::vector<float4> compose(const TexSurf& image, PixelRect imageRect, const TexSurf& canvas, PixelRect canvasRect,
                            bool hostPaths)
{
    ondrelle_standin::hooks::useHostPaths(hostPaths);
    std::vector<float4> out = pattern(kWidth, kHeight, 7.0f);
    float4* device = nullptr;
    const size_t bytes = out.size() * sizeof(float4);
    EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&device), bytes), cudaSuccess);
    cudaMemcpy(device, out.data(), bytes, cudaMemcpyHostToDevice);
    EXPECT_EQ(launchComposeOverlay(kWidth, kHeight, image.surface(), imageRect, canvas.surface(), canvasRect, device,
                                   nullptr),
              cudaSuccess);
    cudaMemcpy(out.data(), device, bytes, cudaMemcpyDeviceToHost);
    cudaFree(device);
    ondrelle_standin::hooks::useHostPaths(true);
    return out;
}

TEST(ComposeOverlay, ReadsEachSurfaceOnlyInsideItsRectangle)
{
    const TexSurf image(0, kWidth, kHeight, 4);
    const TexSurf canvas(0, kWidth + 9, kWidth + 9, 4);
    upload(image, std::vector<float4>(static_cast<size_t>(kWidth) * kHeight, make_float4(1.0f, 2.0f, 3.0f, 0.0f)));
    upload(canvas, std::vector<float4>(static_cast<size_t>(kWidth + 9) * (kWidth + 9),
                                       make_float4(0.5f, 0.25f, 0.125f, 0.0f)));
    const PixelRect imageRect{10, 3, 30, 20}, canvasRect{2, 5, 12, 15};
    const std::vector<float4> out = compose(image, imageRect, canvas, canvasRect, true);
    const auto inside = [](const PixelRect& r, int x, int y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float4 p = out[static_cast<size_t>(y) * kWidth + x];
            const float r = (inside(imageRect, x, y) ? 1.0f : 0.0f) + (inside(canvasRect, x, y) ? 0.5f : 0.0f);
            ASSERT_EQ(p.x, r) << x << ", " << y;
            ASSERT_EQ(p.w, 1.0f) << x << ", " << y;
        }
}

// The host path cuts rows at the rectangles' sides: each pixel must still be the kernel's, with
// rectangles that overlap, reach past the image and its surfaces, lie outside or are empty.
TEST(ComposeOverlay, HostPathComposesTheKernelsPixels)
{
    const TexSurf image(0, kWidth, kHeight, 4);
    const TexSurf canvas(0, 19, 31, 4);
    upload(image, pattern(kWidth, kHeight, 1.0f));
    upload(canvas, pattern(19, 31, -3.0f));
    struct Case {
        const char* what;
        PixelRect image, canvas;
    };
    const Case cases[] = {{"overlapping", {10, 2, 30, 20}, {3, 4, 14, 18}},
                          {"past the image and the canvas surface", {-4, -2, 50, 40}, {5, -3, 60, 30}},
                          {"canvas outside", {0, 0, kWidth, kHeight}, {40, 0, 50, 10}},
                          {"both empty", {8, 8, 8, 20}, {5, 9, 2, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float4> kernel = compose(image, c.image, canvas, c.canvas, false);
        const std::vector<float4> hostPath = compose(image, c.image, canvas, c.canvas, true);
        ASSERT_EQ(std::memcmp(kernel.data(), hostPath.data(), kernel.size() * sizeof(float4)), 0);
    }
}

} // namespace
