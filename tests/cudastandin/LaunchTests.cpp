/*
 * Tests kernel launches through the runtime. Each test allocates DeviceBuffer memory, calls a
 * launch helper, checks the error the runtime recorded, then downloads the result and compares it
 * with a value worked out on the host. The StandInTest fixture resets the runtime before and after
 * each test, so a sticky launch failure in one test cannot reach the next. The cases cover grids
 * with partial blocks, launches from several host threads at once, three-dimensional indices,
 * shared memory with a barrier, and configurations or streams the runtime must refuse.
 */
#include <cuda_runtime.h>
#include <cuda_standin_hooks.h>

#include <algorithm>
#include <memory>
#include <random>
#include <thread>

#include "StandInTest.h"
#include "kernels/TestKernels.h"

namespace standin_test {
namespace {

using LaunchTest = StandInTest;

struct GridCase {
    int width;
    int height;
    dim3 block;
};

TEST_F(LaunchTest, EveryPixelOfOddSizesRunsOnceAndNothingOutside)
{
    // Each size is chosen so that the grid overhangs the image. For 33 × 17 with 32 × 32 blocks
    // the grid is 2 × 1 blocks, that is 64 × 32 threads, so 1505 threads fall outside the image
    // and must write nothing.
    const GridCase cases[] = {
        {1, 1, dim3(32, 32, 1)}, {33, 17, dim3(32, 32, 1)}, {1023, 3, dim3(16, 16, 1)},
        {7, 129, dim3(8, 32, 1)}, {100, 1, dim3(1024, 1, 1)},
    };
    // Guard ints after the last pixel, zeroed by DeviceBuffer like the rest, catch any thread that
    // writes past the image.
    constexpr int kGuard = 64;
    for (const GridCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const size_t pixels = static_cast<size_t>(c.width) * c.height;
        DeviceBuffer<int> counts(pixels + kGuard);
        // Ceiling division, so a partial last block covers the remainder; for example, 1023 pixels
        // in 16-wide blocks gives (1023 + 15) / 16 = 64 blocks.
        const dim3 grid((c.width + c.block.x - 1) / c.block.x, (c.height + c.block.y - 1) / c.block.y, 1);
        launchMarkPixels(grid, c.block, counts.get(), c.width, c.height);
        ASSERT_EQ(cudaGetLastError(), cudaSuccess);
        const std::vector<int> result = counts.download();
        // The counts start at zero, so a pixel that was skipped reads 0 and one that ran twice
        // reads 2; only exactly 1 everywhere passes.
        EXPECT_EQ(std::count(result.begin(), result.begin() + pixels, 1), static_cast<long>(pixels));
        EXPECT_EQ(std::count(result.begin() + pixels, result.end(), 0), kGuard);
    }
}

TEST_F(LaunchTest, LaunchesFromSeveralHostThreadsShareTheWorkers)
{
    // A 7 × 4 grid of 16 × 16 blocks is 112 × 64 threads, which covers 97 × 61 with overhang.
    constexpr int kThreads = 4, kRounds = 20, width = 97, height = 61;
    std::vector<std::unique_ptr<DeviceBuffer<int>>> buffers;
    for (int t = 0; t < kThreads; ++t)
        buffers.push_back(std::make_unique<DeviceBuffer<int>>(width * height));
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t)
        hosts.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                launchMarkPixels(dim3(7, 4, 1), dim3(16, 16, 1), buffers[t]->get(), width, height);
        });
    // Joining first ensures that all 80 launches have been issued before any buffer is read.
    for (std::thread& host : hosts)
        host.join();
    for (int t = 0; t < kThreads; ++t) {
        const std::vector<int> counts = buffers[t]->download();
        EXPECT_EQ(std::count(counts.begin(), counts.end(), kRounds), width * height) << "host thread " << t;
    }
}

TEST_F(LaunchTest, ThreeDimensionalGridsGiveEveryCellItsOwnIndices)
{
    constexpr int w = 9, h = 5, d = 3;
    DeviceBuffer<int> cells(w * h * d);
    // A 3 × 2 × 2 grid of 4 × 3 × 2 blocks gives 12 × 6 × 4 threads over a 9 × 5 × 3 volume. The
    // expected value packs the coordinates, so cell (8, 4, 2) must hold 1 + 8 + 400 + 20000 =
    // 20409. The leading 1 tells cell (0, 0, 0) apart from an unwritten zero.
    launchMarkVolume(dim3(3, 2, 2), dim3(4, 3, 2), cells.get(), w, h, d);
    ASSERT_EQ(cudaGetLastError(), cudaSuccess);
    const std::vector<int> result = cells.download();
    for (int z = 0; z < d; ++z)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(result[(z * h + y) * w + x], 1 + x + 100 * y + 10000 * z) << x << "," << y << "," << z;
}

TEST_F(LaunchTest, SharedMemoryTiledBlurWithBarrierEqualsDirectComputation)
{
    constexpr int width = 300, height = 7; // partial last tile in every row
    std::vector<float> image(width * height);
    // A fixed seed makes the image the same on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 2.0f);
    std::generate(image.begin(), image.end(), [&] { return value(random); });
    DeviceBuffer<float> in(image.size()), out(image.size());
    in.upload(image);

    launchTiledRowBlur(in.get(), out.get(), width, height);
    ASSERT_EQ(cudaGetLastError(), cudaSuccess);

    const std::vector<float> result = out.download();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0.0f;
            // The reference is a box average over 2 * kBlurRadius + 1 neighbours, with indices
            // clamped to the row, so pixels at either end repeat the edge value.
            for (int i = -kBlurRadius; i <= kBlurRadius; ++i)
                sum += image[y * width + std::clamp(x + i, 0, width - 1)];
            ASSERT_NEAR(result[y * width + x], sum / (2 * kBlurRadius + 1), 1e-6f) << x << "," << y;
        }
    }
}

TEST_F(LaunchTest, BarrierInUndeclaredKernelFailsTheLaunch)
{
    DeviceBuffer<int> out(4);
    // The kernel calls a barrier without having declared one, and the whole launch is expected to
    // fail.
    launchUndeclaredBarrier(out.get());
    EXPECT_EQ(cudaGetLastError(), cudaErrorLaunchFailure);
    // The failure is sticky: it is still reported after cudaGetLastError has read it, until the
    // fixture resets the runtime.
    EXPECT_EQ(cudaDeviceSynchronize(), cudaErrorLaunchFailure);
}

struct ConfigurationCase {
    const char* what;
    dim3 grid;
    dim3 block;
    size_t sharedBytes;
    cudaError_t expected;
};

TEST_F(LaunchTest, RefusedConfigurationsRunNothingAndReportTheRuntimeError)
{
    // The limits exercised are 1024 threads per block (33 × 32 = 1056 is over), block z at most
    // 64, a grid y of at most 65535, no zero extent, and at most 48 KiB of shared memory. Too much
    // shared memory reports cudaErrorInvalidValue rather than a configuration error.
    const ConfigurationCase cases[] = {
        {"1025 threads in x", dim3(1), dim3(1025, 1, 1), 0, cudaErrorInvalidConfiguration},
        {"33 x 32 threads", dim3(1), dim3(33, 32, 1), 0, cudaErrorInvalidConfiguration},
        {"block z over 64", dim3(1), dim3(1, 1, 65), 0, cudaErrorInvalidConfiguration},
        {"empty block", dim3(1), dim3(0, 1, 1), 0, cudaErrorInvalidConfiguration},
        {"empty grid", dim3(1, 0, 1), dim3(32, 32, 1), 0, cudaErrorInvalidConfiguration},
        {"grid y over 65535", dim3(1, 65536, 1), dim3(1), 0, cudaErrorInvalidConfiguration},
        {"shared memory over 48 KiB", dim3(1), dim3(32, 32, 1), 48 * 1024 + 1, cudaErrorInvalidValue},
    };
    for (const ConfigurationCase& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceBuffer<int> counts(1);
        launchMarkPixels(c.grid, c.block, counts.get(), 1, 1, c.sharedBytes);
        // The peek leaves the error in place, the first get returns and clears it, and the second
        // get then sees success.
        EXPECT_EQ(cudaPeekAtLastError(), c.expected);
        EXPECT_EQ(cudaGetLastError(), c.expected);
        EXPECT_EQ(cudaGetLastError(), cudaSuccess) << "configuration errors are not sticky";
        // The single counter starts at zero, so zero afterwards proves that no thread of the
        // refused launch ran.
        EXPECT_EQ(counts.download()[0], 0);
    }
}

TEST_F(LaunchTest, LaunchOnUnknownStreamIsRefused)
{
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    // Once destroyed, the handle is no longer known to the runtime, so the launch below must be
    // refused rather than queued.
    ASSERT_EQ(cudaStreamDestroy(stream), cudaSuccess);
    DeviceBuffer<int> counts(1);
    launchMarkPixels(dim3(1), dim3(1), counts.get(), 1, 1, 0, stream);
    EXPECT_EQ(cudaGetLastError(), cudaErrorInvalidResourceHandle);
    EXPECT_EQ(counts.download()[0], 0);
}

} // namespace
} // namespace standin_test
