// Image kernels launched with ONDRELLE_LAUNCH_IMAGE: the stand-in may run them pixel row by pixel
// row, vectorised across pixels, but what they write must be what the ordinary launch writes.
#include <cuda_runtime.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "StandInTest.h"
#include "kernels/TestKernels.h"

namespace standin_test {
namespace {

using ImageLaunchTest = StandInTest;

constexpr int kGuard = 40;       // cells before and after the image
constexpr float kUntouched = -7.0f;   // what the guard cells hold

dim3 coveringGrid(int width, int height, dim3 block)
{
    return dim3((width + block.x - 1) / block.x, (height + block.y - 1) / block.y, 1);
}

struct ImageCase {
    const char* what;
    int width;
    int height;
    dim3 block;
    dim3 grid; // zero: the grid that covers the image
};

// Both coordinate planes of one launch, with the guard cells around each.
struct Stamped {
    std::vector<float> xs;
    std::vector<float> ys;
};

Stamped stamp(bool asImage, const ImageCase& c, dim3 grid)
{
    const size_t pixels = c.width > 0 && c.height > 0 ? static_cast<size_t>(c.width) * c.height : 0;
    std::vector<float> initial(pixels + 2 * kGuard, 0.0f);
    std::fill(initial.begin(), initial.begin() + kGuard, kUntouched);
    std::fill(initial.end() - kGuard, initial.end(), kUntouched);
    DeviceBuffer<float> xs(initial.size()), ys(initial.size());
    xs.upload(initial);
    ys.upload(initial);
    launchStampCoordinates(asImage, grid, c.block, c.width, c.height, xs.get() + kGuard, ys.get() + kGuard);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    return Stamped{xs.download(), ys.download()};
}

// What a card writes: every pixel the grid reaches gets its own coordinates once, the rest of the
// image and the guard cells keep what they held.
Stamped expectedStamp(const ImageCase& c, dim3 grid)
{
    const int width = std::max(c.width, 0), height = std::max(c.height, 0);
    const size_t pixels = width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0;
    Stamped expected{std::vector<float>(pixels + 2 * kGuard, kUntouched),
                     std::vector<float>(pixels + 2 * kGuard, kUntouched)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool reached = x < static_cast<long long>(grid.x) * c.block.x && y < static_cast<long long>(grid.y) * c.block.y;
            const size_t i = kGuard + static_cast<size_t>(y) * width + x;
            expected.xs[i] = reached ? x + 1.0f : 0.0f;
            expected.ys[i] = reached ? y + 1.0f : 0.0f;
        }
    }
    return expected;
}

TEST_F(ImageLaunchTest, EveryPixelGetsItsOwnCoordinatesOnceAsWithTheOrdinaryLaunch)
{
    const dim3 covering(0, 0, 0);
    const ImageCase cases[] = {
        {"one pixel", 1, 1, dim3(32, 32, 1), covering},
        {"partial blocks both ways", 33, 17, dim3(32, 32, 1), covering},
        {"wide and short", 100, 3, dim3(32, 32, 1), covering},
        {"vector tails", 1000, 2, dim3(16, 16, 1), covering},
        {"a lane past a vector", 17, 5, dim3(24, 8, 1), covering},
        {"odd block", 61, 29, dim3(7, 3, 1), covering},
        {"one-row blocks", 45, 4, dim3(1024, 1, 1), covering},
        {"one-column blocks", 3, 70, dim3(1, 512, 1), covering},
        {"grid far past the image", 33, 17, dim3(32, 32, 1), dim3(5, 4, 1)},
        {"grid short of both edges", 100, 40, dim3(16, 16, 1), dim3(3, 2, 1)},
        {"grid short of the right edge", 70, 9, dim3(32, 32, 1), dim3(2, 1, 1)},
        {"grid short of the bottom edge", 9, 70, dim3(32, 32, 1), dim3(1, 2, 1)},
        {"no width", 0, 5, dim3(32, 32, 1), dim3(1, 1, 1)},
        {"no height", 5, 0, dim3(32, 32, 1), dim3(1, 1, 1)},
        {"negative width", -3, 4, dim3(32, 32, 1), dim3(2, 2, 1)},
        {"negative height", 4, -3, dim3(32, 32, 1), dim3(2, 2, 1)},
        {"most negative width", INT_MIN, 1, dim3(16, 16, 1), dim3(1, 1, 1)},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << ": " << c.width << "x" << c.height);
        const dim3 grid = c.grid.x == 0 ? coveringGrid(c.width, c.height, c.block) : c.grid;
        const Stamped expected = expectedStamp(c, grid);
        const Stamped byImage = stamp(true, c, grid);
        const Stamped ordinary = stamp(false, c, grid);
        EXPECT_EQ(byImage.xs, expected.xs);
        EXPECT_EQ(byImage.ys, expected.ys);
        EXPECT_EQ(ordinary.xs, expected.xs);
        EXPECT_EQ(ordinary.ys, expected.ys);
    }
}

struct RefusedCase {
    const char* what;
    dim3 grid;
    dim3 block;
    cudaError_t expected;
};

TEST_F(ImageLaunchTest, RefusedLaunchesReportTheOrdinaryLaunchsErrorAndRunNothing)
{
    const RefusedCase cases[] = {
        {"1025 threads in x", dim3(1), dim3(1025, 1, 1), cudaErrorInvalidConfiguration},
        {"33 x 32 threads", dim3(1), dim3(33, 32, 1), cudaErrorInvalidConfiguration},
        {"empty block", dim3(1), dim3(0, 1, 1), cudaErrorInvalidConfiguration},
        {"empty grid", dim3(1, 0, 1), dim3(32, 32, 1), cudaErrorInvalidConfiguration},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool asImage : {true, false}) {
            DeviceBuffer<float> xs(4), ys(4);
            launchStampCoordinates(asImage, c.grid, c.block, 2, 2, xs.get(), ys.get());
            EXPECT_EQ(cudaGetLastError(), c.expected) << (asImage ? "image launch" : "ordinary launch");
            EXPECT_EQ(cudaGetLastError(), cudaSuccess) << "configuration errors are not sticky";
            EXPECT_EQ(xs.download(), std::vector<float>(4, 0.0f));
        }
    }
}

TEST_F(ImageLaunchTest, InjectedLaunchFailureIsReportedAndRunsNothing)
{
    DeviceBuffer<float> xs(4), ys(4);
    ondrelle_standin::hooks::failNextLaunches(1, cudaErrorLaunchOutOfResources);
    launchStampCoordinates(true, dim3(1), dim3(2, 2, 1), 2, 2, xs.get(), ys.get());
    EXPECT_EQ(cudaGetLastError(), cudaErrorLaunchOutOfResources);
    EXPECT_EQ(xs.download(), std::vector<float>(4, 0.0f));
}

// Error against the exact value in units in the last place of the float nearest it.
double ulpError(float got, double exact)
{
    const float nearest = static_cast<float>(exact);
    const double ulp = std::nextafter(std::fabs(nearest), std::numeric_limits<float>::infinity()) - std::fabs(nearest);
    return std::fabs(static_cast<double>(got) - exact) / ulp;
}

// Every pixel has its own inputs, so a lane that got another pixel's value, or a pair form that
// got its arguments swapped, is far off. Bounds: exp2f the card's 2 ulp, atan2f 4 ulp (the card
// documents 3; glibc's four-lane form reaches 3.54, see LaneMathTest.cpp).
TEST_F(ImageLaunchTest, LaneMathsInAnImageKernelGiveEveryPixelItsOwnResult)
{
    const int sizes[][2] = {{1, 1}, {33, 17}, {100, 3}, {47, 2}};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-20.0f, 20.0f);
    for (const auto& size : sizes) {
        const int width = size[0], height = size[1];
        SCOPED_TRACE(::testing::Message() << width << "x" << height);
        const size_t pixels = static_cast<size_t>(width) * height;
        std::vector<float> a(pixels), b(pixels);
        for (size_t i = 0; i < pixels; ++i) {
            a[i] = value(random);
            b[i] = value(random);
        }
        DeviceBuffer<float> aIn(pixels), bIn(pixels), exp2Out(pixels, -1.0f), atanOut(pixels, -9.0f);
        aIn.upload(a);
        bIn.upload(b);
        launchImageLaneMaths(width, height, aIn.get(), bIn.get(), exp2Out.get(), atanOut.get());
        ASSERT_EQ(cudaGetLastError(), cudaSuccess);
        const std::vector<float> exp2s = exp2Out.download(), atans = atanOut.download();
        for (size_t i = 0; i < pixels; ++i) {
            ASSERT_LE(ulpError(exp2s[i], std::exp2(double(a[i]))), 2.0) << "pixel " << i << ": exp2f(" << a[i] << ")";
            ASSERT_LE(ulpError(atans[i], std::atan2(double(a[i]), double(b[i]))), 4.0)
                << "pixel " << i << ": atan2f(" << a[i] << ", " << b[i] << ")";
        }
    }
}

} // namespace
} // namespace standin_test
