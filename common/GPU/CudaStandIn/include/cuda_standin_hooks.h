// Test hooks of the CUDA runtime stand-in. They exist only in the stand-in build: guard any use
// with `#if ONDRELLE_GPU_STANDIN`. They act on the stand-in linked into the same binary.
#pragma once

#include <cuda_runtime_api.h>

#include <cstddef>
#include <cstdint>

namespace ondrelle_standin::hooks {

// Makes cudaMemGetInfo and cudaGetDeviceProperties report this device size, with `used` bytes
// taken by others; the stand-in's own allocations come on top, and an allocation that does not
// fit in what is left fails with cudaErrorMemoryAllocation.
ONDRELLE_STANDIN_API void setReportedMemory(size_t total, size_t used);

// After letting `skip` allocations through, the next `count` allocations (cudaMalloc,
// cudaMallocHost, cudaHostAlloc, cudaMallocArray, cudaMalloc3DArray) fail with `error` and
// allocate nothing.
ONDRELLE_STANDIN_API void failNextAllocations(int count, cudaError_t error = cudaErrorMemoryAllocation,
                                              int skip = 0);

// After letting `skip` launches run, the next `count` kernel launches do not run and report
// `error` (sticky if the runtime treats that error as sticky).
ONDRELLE_STANDIN_API void failNextLaunches(int count, cudaError_t error = cudaErrorLaunchOutOfResources,
                                           int skip = 0);

// Allocations and launches issued since the last reset (whether they succeeded or not), so a
// test can fail each one of a sequence in turn.
ONDRELLE_STANDIN_API std::uint64_t allocationCount();
ONDRELLE_STANDIN_API std::uint64_t totalLaunchCount();

// The next `count` page-locked host allocations (cudaHostAlloc, cudaMallocHost) fail with
// `error`; device allocations go on.
ONDRELLE_STANDIN_API void failNextHostAllocations(int count, cudaError_t error = cudaErrorMemoryAllocation);

// The next `count` launches of the kernel of that name do not run and report `error`; launches
// of other kernels go on. A failure for every launch (failNextLaunches) is taken first.
ONDRELLE_STANDIN_API void failNextLaunchesOf(const char* kernelName, int count,
                                             cudaError_t error = cudaErrorLaunchOutOfResources);

// Page-locked host memory (cudaHostAlloc, cudaMallocHost) not yet freed, in bytes.
ONDRELLE_STANDIN_API size_t pageLockedBytesInUse();

// Launches issued for a kernel since the last reset, whether they ran or were refused.
ONDRELLE_STANDIN_API std::uint64_t launchCount(const char* kernelName);
ONDRELLE_STANDIN_API std::uint64_t launchCountOf(const void* kernel);
template <class... Params>
std::uint64_t launchCount(void (*kernel)(Params...))
{
    return launchCountOf(reinterpret_cast<const void*>(kernel));
}

// Switches the stand-in's host paths of launches (the spatial filters' row paths) off or back
// on: off, those launches run the kernels' own threads, for tests that compare the two.
ONDRELLE_STANDIN_API void useHostPaths(bool enabled);

// Makes the stand-in report `count` devices (1 to 8; at least 1), all the same processors and
// memory, so that code choosing a device can be checked. cudaSetDevice selects one per thread;
// streams and allocations belong to the device current when they are made.
ONDRELLE_STANDIN_API void setDeviceCount(int count);

// Device memory (linear and arrays) allocated while `device` was current and not freed yet.
ONDRELLE_STANDIN_API size_t allocatedDeviceBytes(int device);

// Drops every hook and counter, clears the sticky and last errors and releases everything the
// runtime holds, as at process start.
ONDRELLE_STANDIN_API void resetAll();

} // namespace ondrelle_standin::hooks
