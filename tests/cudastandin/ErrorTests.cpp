#include <cuda_runtime.h>
#include <cuda_standin_hooks.h>

#include <string>

#include "StandInTest.h"
#include "kernels/TestKernels.h"

namespace standin_test {
namespace {

namespace hooks = ondrelle_standin::hooks;

TEST_F(StandInTest, ErrorNamesAndStringsAreTheRuntimes)
{
    // One row per error code: its enum value, and what cudaGetErrorName and cudaGetErrorString
    // must return for it.
    struct Case {
        cudaError_t code;
        int number;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {cudaSuccess, 0, "cudaSuccess", "no error"},
        {cudaErrorInvalidValue, 1, "cudaErrorInvalidValue", "invalid argument"},
        {cudaErrorMemoryAllocation, 2, "cudaErrorMemoryAllocation", "out of memory"},
        {cudaErrorInvalidConfiguration, 9, "cudaErrorInvalidConfiguration", "invalid configuration argument"},
        {cudaErrorInvalidDevice, 101, "cudaErrorInvalidDevice", "invalid device ordinal"},
        {cudaErrorInvalidResourceHandle, 400, "cudaErrorInvalidResourceHandle", "invalid resource handle"},
        {cudaErrorLaunchOutOfResources, 701, "cudaErrorLaunchOutOfResources", "too many resources requested for launch"},
        {cudaErrorLaunchFailure, 719, "cudaErrorLaunchFailure", "unspecified launch failure"},
        {cudaErrorNotSupported, 801, "cudaErrorNotSupported", "operation not supported"},
    };
    for (const Case& c : cases) {
        // The raw number must match too, so code that stores or compares error numbers sees the
        // runtime's values.
        EXPECT_EQ(static_cast<int>(c.code), c.number);
        EXPECT_STREQ(cudaGetErrorName(c.code), c.name);
        EXPECT_STREQ(cudaGetErrorString(c.code), c.text);
    }
    // A code outside the known set gets a fixed fallback name, not a null pointer.
    EXPECT_STREQ(cudaGetErrorName(static_cast<cudaError_t>(12345)), "unrecognized error code");
}

TEST_F(StandInTest, NonStickyErrorsAreClearedByGetLastErrorOnly)
{
    void* pointer = nullptr;
    // 0x1234 was never allocated, so the free fails with InvalidValue, and that becomes the last
    // error.
    EXPECT_EQ(cudaFree(reinterpret_cast<void*>(0x1234)), cudaErrorInvalidValue);
    // A later successful call neither fails nor replaces the recorded last error.
    EXPECT_EQ(cudaMalloc(&pointer, 16), cudaSuccess) << "a later call is not affected";
    // Peeking twice shows that peek leaves the error in place; the first get returns it and the
    // second finds it cleared.
    EXPECT_EQ(cudaPeekAtLastError(), cudaErrorInvalidValue);
    EXPECT_EQ(cudaPeekAtLastError(), cudaErrorInvalidValue);
    EXPECT_EQ(cudaGetLastError(), cudaErrorInvalidValue);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    EXPECT_EQ(cudaFree(pointer), cudaSuccess);
}

TEST_F(StandInTest, StickyErrorRefusesEveryCallUntilDeviceReset)
{
    // Only the next launch fails, but with IllegalAddress, which is sticky: from then on every
    // call reports it.
    hooks::failNextLaunches(1, cudaErrorIllegalAddress);
    DeviceBuffer<int> counts(1);
    launchMarkPixels(dim3(1), dim3(1), counts.get(), 1, 1);
    void* pointer = nullptr;
    EXPECT_EQ(cudaMalloc(&pointer, 16), cudaErrorIllegalAddress);
    EXPECT_EQ(cudaStreamSynchronize(0), cudaErrorIllegalAddress);
    EXPECT_EQ(cudaGetLastError(), cudaErrorIllegalAddress);
    EXPECT_EQ(cudaGetLastError(), cudaErrorIllegalAddress) << "sticky errors survive cudaGetLastError";
    // A further launch while the error is sticky reports the same error again, not a new one.
    launchMarkPixels(dim3(1), dim3(1), counts.get(), 1, 1);
    EXPECT_EQ(cudaPeekAtLastError(), cudaErrorIllegalAddress);

    // Only a device reset clears the sticky state; allocation works again after it.
    EXPECT_EQ(cudaDeviceReset(), cudaSuccess);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    EXPECT_EQ(cudaMalloc(&pointer, 16), cudaSuccess);
    EXPECT_EQ(cudaFree(pointer), cudaSuccess);
}

TEST_F(StandInTest, InjectedLaunchFailuresSkipTheKernelThenClear)
{
    // Two launches fail and three are issued, so only the third runs and increments the count to
    // 1.
    hooks::failNextLaunches(2, cudaErrorLaunchOutOfResources);
    DeviceBuffer<int> counts(1);
    for (int i = 0; i < 3; ++i)
        launchMarkPixels(dim3(1), dim3(1), counts.get(), 1, 1);
    // The two failures leave a single last error, which one get clears.
    EXPECT_EQ(cudaGetLastError(), cudaErrorLaunchOutOfResources);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    EXPECT_EQ(counts.download()[0], 1) << "only the third launch ran";
}

TEST_F(StandInTest, InjectedAllocationFailuresCoverEveryAllocator)
{
    // Four failures are armed, one for each allocator below; the fifth allocation, a plain
    // cudaMalloc, succeeds.
    hooks::failNextAllocations(4, cudaErrorMemoryAllocation);
    // The pointer starts non-null, so the check below shows that a failed cudaMalloc writes null
    // into it.
    void* pointer = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(cudaMalloc(&pointer, 64), cudaErrorMemoryAllocation);
    EXPECT_EQ(pointer, nullptr);
    EXPECT_EQ(cudaHostAlloc(&pointer, 64, cudaHostAllocMapped), cudaErrorMemoryAllocation);
    const cudaChannelFormatDesc desc = cudaCreateChannelDesc<float4>();
    cudaArray_t array = nullptr;
    EXPECT_EQ(cudaMallocArray(&array, &desc, 4, 4), cudaErrorMemoryAllocation);
    EXPECT_EQ(cudaMalloc3DArray(&array, &desc, make_cudaExtent(4, 4, 4)), cudaErrorMemoryAllocation);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(cudaMalloc(&pointer, 64), cudaSuccess);
    EXPECT_EQ(cudaFree(pointer), cudaSuccess);
}

TEST_F(StandInTest, ReportedMemoryBoundsAllocations)
{
    constexpr size_t MiB = 1 << 20;
    // Total 1024 MiB with 900 MiB in use, so cudaMemGetInfo reports 124 MiB free.
    hooks::setReportedMemory(1024 * MiB, 900 * MiB);
    size_t free = 0, total = 0;
    ASSERT_EQ(cudaMemGetInfo(&free, &total), cudaSuccess);
    EXPECT_EQ(total, 1024 * MiB);
    EXPECT_EQ(free, 124 * MiB);

    void* block = nullptr;
    // A 100 MiB allocation leaves 24 MiB free, so a 25 MiB request must then fail.
    ASSERT_EQ(cudaMalloc(&block, 100 * MiB), cudaSuccess);
    ASSERT_EQ(cudaMemGetInfo(&free, &total), cudaSuccess);
    EXPECT_EQ(free, 24 * MiB);
    void* tooMuch = nullptr;
    EXPECT_EQ(cudaMalloc(&tooMuch, 25 * MiB), cudaErrorMemoryAllocation);
    EXPECT_EQ(cudaFree(block), cudaSuccess);

    cudaDeviceProp properties{};
    ASSERT_EQ(cudaGetDeviceProperties(&properties, 0), cudaSuccess);
    // The device properties report the same total as cudaMemGetInfo.
    EXPECT_EQ(properties.totalGlobalMem, 1024 * MiB);
}

TEST_F(StandInTest, LaunchCountersByNameAndKernel)
{
    DeviceBuffer<int> counts(1);
    launchMarkPixels(dim3(1), dim3(1), counts.get(), 1, 1);
    // 2000 threads per block is over the 1024 limit, so this launch is refused with a
    // configuration error, yet the counter still counts it.
    launchMarkPixels(dim3(1), dim3(2000), counts.get(), 1, 1); // refused, still issued
    launchEmpty(1, 1);
    (void)cudaGetLastError();
    EXPECT_EQ(hooks::launchCount("k_markPixels"), 2u);
    EXPECT_EQ(hooks::launchCount("k_empty"), 1u);
    // A kernel never launched counts zero; asking for it is not an error.
    EXPECT_EQ(hooks::launchCount("k_never"), 0u);
    hooks::resetAll();
    EXPECT_EQ(hooks::launchCount("k_markPixels"), 0u);
}

} // namespace
} // namespace standin_test
