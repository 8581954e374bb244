/*
 * Tests memory, device and interop calls of the runtime outside kernel launches. The cases are
 * host memory mapped into a kernel, two-dimensional copies into and out of arrays with offsets and
 * bounds checks, the lifetime and timing of streams and events, the single device and its limits,
 * and OpenGL interop, which is refused. Each test runs under the StandInTest fixture, so errors
 * left recorded are cleared between tests.
 */
#include <cuda_gl_interop.h>
#include <cuda_runtime.h>

#include <numeric>
#include <vector>

#include "StandInTest.h"
#include "kernels/TestKernels.h"

namespace standin_test {
namespace {

TEST_F(StandInTest, MappedHostMemoryIsSeenFromAKernel)
{
    constexpr int width = 5, height = 3;
    void* host = nullptr;
    // The memory must be allocated with cudaHostAllocMapped for cudaHostGetDevicePointer to give a
    // device address for it.
    ASSERT_EQ(cudaHostAlloc(&host, width * height * sizeof(float4), cudaHostAllocMapped), cudaSuccess);
    float4* device = nullptr;
    ASSERT_EQ(cudaHostGetDevicePointer(reinterpret_cast<void**>(&device), host, 0), cudaSuccess);
    DeviceBuffer<float4> in(width * height, make_float4(1, 2, 3, 4));

    // The input is (1, 2, 3, 4) in every element; with scale 2 and offset 0.5, x becomes 1 × 2 +
    // 0.5 = 2.5 and w becomes 4 × 2 + 0.5 = 8.5. The kernel writes through the device pointer, and
    // the host reads the same memory with no copy.
    launchScaleOffset(in.get(), device, width, height, 2.0f, 0.5f);
    ASSERT_EQ(cudaGetLastError(), cudaSuccess);

    const float4* mapped = static_cast<const float4*>(host);
    for (int i = 0; i < width * height; ++i) {
        EXPECT_FLOAT_EQ(mapped[i].x, 2.5f);
        EXPECT_FLOAT_EQ(mapped[i].w, 8.5f);
    }
    EXPECT_EQ(cudaFreeHost(host), cudaSuccess);
    int stack = 0;
    void* unused = nullptr;
    // A stack variable was never allocated as page-locked memory, so it has no device address.
    EXPECT_EQ(cudaHostGetDevicePointer(&unused, &stack, 0), cudaErrorInvalidValue) << "not page-locked memory";
}

TEST_F(StandInTest, ArrayCopiesHonourOffsetsAndBounds)
{
    const cudaChannelFormatDesc desc = cudaCreateChannelDesc<float>();
    cudaArray_t array = nullptr;
    ASSERT_EQ(cudaMallocArray(&array, &desc, 6, 4), cudaSuccess);
    std::vector<float> zeros(24, 0.0f), patch(6);
    std::iota(patch.begin(), patch.end(), 1.0f);
    // The whole 6 × 4 array is zeroed first, so every element the patch copy does not touch has a
    // known value.
    ASSERT_EQ(cudaMemcpy2DToArray(array, 0, 0, zeros.data(), 6 * sizeof(float), 6 * sizeof(float), 4,
                                  cudaMemcpyHostToDevice),
              cudaSuccess);
    // A 3 × 2 patch at element (2, 1); the source rows are 3 floats apart.
    ASSERT_EQ(cudaMemcpy2DToArray(array, 2 * sizeof(float), 1, patch.data(), 3 * sizeof(float), 3 * sizeof(float), 2,
                                  cudaMemcpyHostToDevice),
              cudaSuccess);
    std::vector<float> all(24);
    ASSERT_EQ(cudaMemcpy2DFromArray(all.data(), 6 * sizeof(float), array, 0, 0, 6 * sizeof(float), 4,
                                    cudaMemcpyDeviceToHost),
              cudaSuccess);
    // The patch lands in row 1 at columns 2 to 4 (indices 8 to 10, holding 1, 2, 3) and in row 2
    // at the same columns (indices 14 to 16, holding 4, 5, 6).
    const std::vector<float> expected = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(all, expected);

    // An offset of 4 elements plus a width of 3 elements reaches column 7 of a 6-wide row.
    EXPECT_EQ(cudaMemcpy2DToArray(array, 4 * sizeof(float), 0, patch.data(), 3 * sizeof(float), 3 * sizeof(float), 1,
                                  cudaMemcpyHostToDevice),
              cudaErrorInvalidValue)
        << "past the end of a row";
    // The source pitch of 2 floats is narrower than the 3-float row width being copied.
    EXPECT_EQ(cudaMemcpy2DToArray(array, 0, 0, patch.data(), 2 * sizeof(float), 3 * sizeof(float), 1,
                                  cudaMemcpyHostToDevice),
              cudaErrorInvalidPitchValue);
    (void)cudaGetLastError();
    EXPECT_EQ(cudaFreeArray(array), cudaSuccess);
}

TEST_F(StandInTest, StreamsReportTheirDeviceAndOnlyOneDeviceExists)
{
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    int device = -1;
    EXPECT_EQ(cudaStreamGetDevice(stream, &device), cudaSuccess);
    EXPECT_EQ(device, 0);
    cudaEvent_t event = nullptr;
    ASSERT_EQ(cudaEventCreate(&event), cudaSuccess);
    EXPECT_EQ(cudaEventRecord(event, stream), cudaSuccess);
    // Stream 0 is the default stream; it waits on an event recorded in a different stream.
    EXPECT_EQ(cudaStreamWaitEvent(0, event), cudaSuccess);
    EXPECT_EQ(cudaEventSynchronize(event), cudaSuccess);
    cudaEvent_t later = nullptr, untimed = nullptr;
    ASSERT_EQ(cudaEventCreate(&later), cudaSuccess);
    ASSERT_EQ(cudaEventCreateWithFlags(&untimed, cudaEventDisableTiming), cudaSuccess);
    EXPECT_EQ(cudaEventRecord(later, stream), cudaSuccess);
    EXPECT_EQ(cudaEventRecord(untimed, stream), cudaSuccess);
    float ms = -1.0f;
    // Two events recorded in order on the same stream with timing enabled give a non-negative
    // interval.
    EXPECT_EQ(cudaEventElapsedTime(&ms, event, later), cudaSuccess);
    EXPECT_GE(ms, 0.0f);
    // An event created with cudaEventDisableTiming cannot be an end point of a timing.
    EXPECT_EQ(cudaEventElapsedTime(&ms, event, untimed), cudaErrorInvalidResourceHandle);
    EXPECT_EQ(cudaEventDestroy(untimed), cudaSuccess);
    EXPECT_EQ(cudaEventDestroy(later), cudaSuccess);
    EXPECT_EQ(cudaEventDestroy(event), cudaSuccess);
    EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
    // After destruction the stream handle is refused, just as a launch on it is.
    EXPECT_EQ(cudaStreamSynchronize(stream), cudaErrorInvalidResourceHandle);

    int count = 0;
    EXPECT_EQ(cudaGetDeviceCount(&count), cudaSuccess);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(cudaSetDevice(1), cudaErrorInvalidDevice);
    int value = 0;
    EXPECT_EQ(cudaDeviceGetAttribute(&value, cudaDevAttrMaxThreadsPerBlock, 0), cudaSuccess);
    // This reported limit matches the 1024-thread block limit that the launch tests enforce.
    EXPECT_EQ(value, 1024);
    (void)cudaGetLastError();
}

TEST_F(StandInTest, OpenGlInteropIsNotSupported)
{
    // The output starts non-null, so the check below shows that a refused registration writes
    // nullptr into it.
    cudaGraphicsResource* resource = reinterpret_cast<cudaGraphicsResource*>(0x1);
    EXPECT_EQ(cudaGraphicsGLRegisterImage(&resource, 1, 0x0DE1, cudaGraphicsRegisterFlagsNone), cudaErrorNotSupported);
    EXPECT_EQ(resource, nullptr);
    EXPECT_EQ(cudaGraphicsGLRegisterBuffer(&resource, 1, cudaGraphicsRegisterFlagsNone), cudaErrorNotSupported);
    EXPECT_EQ(cudaGraphicsMapResources(1, &resource), cudaErrorNotSupported);
    // Only the last of the three refusals is checked here; reading it once clears it.
    EXPECT_EQ(cudaGetLastError(), cudaErrorNotSupported);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess) << "not sticky";
}

} // namespace
} // namespace standin_test
