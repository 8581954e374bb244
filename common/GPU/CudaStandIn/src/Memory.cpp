/*
 * Emulates device and page-locked host memory with ordinary aligned heap blocks that the host can
 * reach directly. A registry under one mutex maps each block's start address to its requested
 * size, its kind and the device current when it was made, and it keeps a running sum of device
 * bytes so free memory can be found without a scan. allocate asks the test hooks for an injected
 * failure before it takes the registry lock, then checks the budget. release accepts only a start
 * address of the matching kind. Copies and sets act on memory at once, so the Async forms and
 * every copy direction share one path.
 */
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "DeviceMemory.h"

#include <cuda_standin_hooks.h>
#include "Hooks.h"
#include "RuntimeState.h"

namespace ondrelle_standin {
namespace {

// cudaMalloc returns at least 256-byte aligned memory; kernels and copies may rely on it.
constexpr size_t kDeviceAlignment = 256;

enum class Kind { Device, Host };

// The size kept is the size requested, not the rounded one, so the counters and hooks report what
// callers asked for.
struct Allocation {
    size_t bytes;
    Kind kind;
    int device; // current on the allocating thread
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<void*, Allocation> allocations;
    size_t deviceBytes = 0;
};

Registry& registry()
{
    static Registry r;
    return r;
}

size_t physicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // A sysconf failure on either value gives 0 total bytes, which leaves no free device memory
    // unless the test hooks report a size.
    return pages > 0 && pageSize > 0 ? static_cast<size_t>(pages) * static_cast<size_t>(pageSize) : 0;
}

void* alignedBlock(size_t bytes)
{
    // aligned_alloc needs a size that is a multiple of the alignment, so 300 bytes becomes 512.
    const size_t rounded = (bytes + kDeviceAlignment - 1) / kDeviceAlignment * kDeviceAlignment;
    return std::aligned_alloc(kDeviceAlignment, rounded);
}

// Called with the registry lock held, and it takes the hooks' lock inside it. Example: reported
// total 1000, reported used 200 and 300 device bytes give 500 free; if used reaches total, free is
// 0 rather than wrapping.
MemoryInfo memoryInfoLocked(const Registry& r)
{
    const auto reported = reportedMemory();
    const size_t total = reported ? reported->total : physicalMemory();
    const size_t used = (reported ? reported->used : 0) + r.deviceBytes;
    return MemoryInfo{used < total ? total - used : 0, total};
}

cudaError_t allocate(size_t bytes, Kind kind, void** out)
{
    if (const cudaError_t failure = takeAllocationFailure(kind == Kind::Host))
        return failure;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Only device allocations are checked against the budget; host blocks never count toward it.
    if (kind == Kind::Device && bytes > memoryInfoLocked(r).free)
        return cudaErrorMemoryAllocation;
    void* block = alignedBlock(bytes);
    if (!block)
        return cudaErrorMemoryAllocation;
    int device = 0;
    // The return value is ignored, so the device stays 0 if the query fails; the recorded device
    // only feeds allocatedDeviceBytes.
    cudaGetDevice(&device);
    r.allocations.emplace(block, Allocation{bytes, kind, device});
    if (kind == Kind::Device)
        r.deviceBytes += bytes;
    *out = block;
    return cudaSuccess;
}

cudaError_t release(void* block, Kind kind)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = r.allocations.find(block);
    // The lookup is by exact start address, so interior pointers, unknown pointers and blocks of
    // the other kind (cudaFree on a cudaHostAlloc block) are rejected and nothing is freed.
    if (found == r.allocations.end() || found->second.kind != kind)
        return cudaErrorInvalidValue;
    if (kind == Kind::Device)
        r.deviceBytes -= found->second.bytes;
    r.allocations.erase(found);
    std::free(block);
    return cudaSuccess;
}

bool isHostAllocation(void* block)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = r.allocations.find(block);
    return found != r.allocations.end() && found->second.kind == Kind::Host;
}

} // namespace

MemoryInfo memoryInfo()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return memoryInfoLocked(r);
}

cudaError_t allocateDeviceBytes(size_t bytes, void** out) { return allocate(bytes, Kind::Device, out); }

void freeDeviceBytes(void* block, size_t) { release(block, Kind::Device); }

cudaError_t allocateHostBytes(size_t bytes, void** out) { return allocate(bytes, Kind::Host, out); }

size_t hostBytesInUse()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    size_t bytes = 0;
    for (const auto& [block, allocation] : r.allocations)
        if (allocation.kind == Kind::Host)
            bytes += allocation.bytes;
    return bytes;
}

void releaseAllMemory()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& [block, allocation] : r.allocations)
        std::free(block);
    // Every block is freed, so any pointer a caller still holds no longer names a registered
    // allocation.
    r.allocations.clear();
    r.deviceBytes = 0;
}

} // namespace ondrelle_standin

using namespace ondrelle_standin;

cudaError_t cudaMalloc(void** devPtr, size_t size)
{
    return runtimeCall([&] {
        if (!devPtr)
            return cudaErrorInvalidValue;
        *devPtr = nullptr;
        // A zero-byte request succeeds with a null pointer and never reaches the hooks or the
        // registry.
        return size == 0 ? cudaSuccess : allocateDeviceBytes(size, devPtr);
    });
}

cudaError_t cudaFree(void* devPtr)
{
    return runtimeCall([&] { return devPtr ? release(devPtr, Kind::Device) : cudaSuccess; });
}

cudaError_t cudaHostAlloc(void** pHost, size_t size, unsigned int flags)
{
    return runtimeCall([&] {
        constexpr unsigned int known = cudaHostAllocPortable | cudaHostAllocMapped | cudaHostAllocWriteCombined;
        // Any flag bit outside the three known ones is rejected; cudaMallocHost passes
        // cudaHostAllocDefault, which sets no bits.
        if (!pHost || (flags & ~known))
            return cudaErrorInvalidValue;
        *pHost = nullptr;
        return size == 0 ? cudaSuccess : allocateHostBytes(size, pHost);
    });
}

cudaError_t cudaMallocHost(void** ptr, size_t size) { return cudaHostAlloc(ptr, size, cudaHostAllocDefault); }

cudaError_t cudaFreeHost(void* ptr)
{
    return runtimeCall([&] { return ptr ? release(ptr, Kind::Host) : cudaSuccess; });
}

// With unified addressing every page-locked allocation is mapped, and the device sees it at
// the host address.
cudaError_t cudaHostGetDevicePointer(void** pDevice, void* pHost, unsigned int flags)
{
    return runtimeCall([&] {
        // Only the exact start of a registered host block is accepted, and the device address
        // returned is the host address itself.
        if (!pDevice || flags != 0 || !isHostAllocation(pHost))
            return cudaErrorInvalidValue;
        *pDevice = pHost;
        return cudaSuccess;
    });
}

cudaError_t cudaMemcpy(void* dst, const void* src, size_t count, cudaMemcpyKind kind)
{
    return runtimeCall([&] {
        // The direction is only range-checked, since source and destination are both plain memory;
        // the unsigned cast also rejects negative values.
        if (static_cast<unsigned>(kind) > cudaMemcpyDefault)
            return cudaErrorInvalidMemcpyDirection;
        if (count == 0)
            return cudaSuccess;
        if (!dst || !src)
            return cudaErrorInvalidValue;
        // memmove tolerates overlapping ranges. A zero count returned earlier, so null pointers
        // are allowed there.
        std::memmove(dst, src, count);
        return cudaSuccess;
    });
}

cudaError_t cudaMemcpyAsync(void* dst, const void* src, size_t count, cudaMemcpyKind kind, cudaStream_t)
{
    return cudaMemcpy(dst, src, count, kind);
}

cudaError_t cudaMemset(void* devPtr, int value, size_t count)
{
    return runtimeCall([&] {
        if (count == 0)
            return cudaSuccess;
        if (!devPtr)
            return cudaErrorInvalidValue;
        std::memset(devPtr, value, count);
        return cudaSuccess;
    });
}

cudaError_t cudaMemsetAsync(void* devPtr, int value, size_t count, cudaStream_t)
{
    return cudaMemset(devPtr, value, count);
}

cudaError_t cudaMemcpy2D(void* dst, size_t dpitch, const void* src, size_t spitch, size_t width, size_t height,
                         cudaMemcpyKind kind)
{
    return runtimeCall([&] {
        if (static_cast<unsigned>(kind) > cudaMemcpyDefault)
            return cudaErrorInvalidMemcpyDirection;
        // The pitch check comes before the empty check, so a width over either pitch fails even
        // when height is 0.
        if (width > dpitch || width > spitch)
            return cudaErrorInvalidPitchValue;
        if (width == 0 || height == 0)
            return cudaSuccess;
        if (!dst || !src)
            return cudaErrorInvalidValue;
        // Each row starts at its own pitch: width 3, dpitch 4, spitch 5 and height 2 copy src
        // bytes 0..2 to dst 0..2, then src 5..7 to dst 4..6.
        for (size_t row = 0; row < height; ++row)
            std::memmove(static_cast<char*>(dst) + row * dpitch, static_cast<const char*>(src) + row * spitch, width);
        return cudaSuccess;
    });
}

cudaError_t cudaMemcpy2DAsync(void* dst, size_t dpitch, const void* src, size_t spitch, size_t width, size_t height,
                              cudaMemcpyKind kind, cudaStream_t)
{
    return cudaMemcpy2D(dst, dpitch, src, spitch, width, height, kind);
}

namespace ondrelle_standin::hooks {

// This is a linear scan of every allocation, counting only device blocks made while `device` was
// current.
size_t allocatedDeviceBytes(int device)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    size_t bytes = 0;
    for (const auto& [block, allocation] : r.allocations)
        if (allocation.kind == Kind::Device && allocation.device == device)
            bytes += allocation.bytes;
    return bytes;
}

} // namespace ondrelle_standin::hooks
