#include "Hooks.h"

#include "DeviceMemory.h"

#include <cuda_standin/launcher.h>
#include <cuda_standin_hooks.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "RuntimeState.h"

namespace ondrelle_standin {
namespace {

// One armed failure plan: `seen` counts every call to take, then the first `skip` calls pass and
// the next `remaining` calls fail with `error`. With remaining 2 and skip 1, the calls return
// success, error, error, then success from then on.
struct PendingFailures {
    int remaining = 0;
    cudaError_t error = cudaSuccess;
    int skip = 0;
    std::uint64_t seen = 0;

    cudaError_t take()
    {
        ++seen;
        // Skips are only used up while failures are still armed, so an unarmed plan never eats its
        // skip count.
        if (remaining <= 0)
            return cudaSuccess;
        if (skip > 0) {
            --skip;
            return cudaSuccess;
        }
        --remaining;
        return error;
    }
};

// Shared by the runtime queries and the test hooks below; every field is read or written only
// under `mutex`.
struct HookState {
    std::mutex mutex;
    PendingFailures allocations;
    PendingFailures hostAllocations;
    PendingFailures launches;
    std::map<std::string, PendingFailures> launchesOf;
    std::optional<ReportedMemory> memory;
    std::map<std::string, std::uint64_t> launchesByName;
    std::map<const void*, std::uint64_t> launchesByKernel;
    int deviceCount = 1;
};

HookState& state()
{
    static HookState s;
    return s;
}

std::atomic<bool> g_hostPaths{true};

} // namespace

bool hostPathsEnabled() noexcept { return g_hostPaths.load(std::memory_order_relaxed); }

cudaError_t takeAllocationFailure(bool hostMemory)
{
    std::lock_guard lock(state().mutex);
    // The general plan runs first and counts every allocation, device or host; the host-only plan
    // is consulted only when the general one lets the call pass.
    if (const cudaError_t any = state().allocations.take())
        return any;
    return hostMemory ? state().hostAllocations.take() : cudaSuccess;
}

cudaError_t takeLaunchFailure(const char* kernelName)
{
    std::lock_guard lock(state().mutex);
    if (const cudaError_t any = state().launches.take())
        return any;
    // A null kernel name is keyed as the empty string, the same key countLaunch and
    // failNextLaunchesOf use.
    const auto found = state().launchesOf.find(kernelName ? kernelName : "");
    return found == state().launchesOf.end() ? cudaSuccess : found->second.take();
}

void countLaunch(const char* kernelName, const void* kernel)
{
    std::lock_guard lock(state().mutex);
    ++state().launchesByName[kernelName ? kernelName : ""];
    ++state().launchesByKernel[kernel];
}

int simulatedDeviceCount()
{
    std::lock_guard lock(state().mutex);
    return state().deviceCount;
}

std::optional<ReportedMemory> reportedMemory()
{
    std::lock_guard lock(state().mutex);
    return state().memory;
}

void releaseEverything();

} // namespace ondrelle_standin

namespace ondrelle_standin::hooks {

void setReportedMemory(size_t total, size_t used)
{
    std::lock_guard lock(state().mutex);
    state().memory = ReportedMemory{total, used};
}

void setDeviceCount(int count)
{
    std::lock_guard lock(state().mutex);
    // The count is held to 1..8, so 0 becomes 1 and 12 becomes 8.
    state().deviceCount = std::clamp(count, 1, 8);
}

void failNextAllocations(int count, cudaError_t error, int skip)
{
    std::lock_guard lock(state().mutex);
    // The running `seen` count is carried over, so allocationCount keeps counting across
    // re-arming.
    state().allocations = PendingFailures{count, error, skip, state().allocations.seen};
}

void failNextHostAllocations(int count, cudaError_t error)
{
    std::lock_guard lock(state().mutex);
    // No skip is taken here, and this plan's `seen` starts again from 0.
    state().hostAllocations = PendingFailures{count, error};
}

void failNextLaunches(int count, cudaError_t error, int skip)
{
    std::lock_guard lock(state().mutex);
    state().launches = PendingFailures{count, error, skip, state().launches.seen};
}

std::uint64_t allocationCount()
{
    std::lock_guard lock(state().mutex);
    return state().allocations.seen;
}

std::uint64_t totalLaunchCount()
{
    std::lock_guard lock(state().mutex);
    return state().launches.seen;
}

void failNextLaunchesOf(const char* kernelName, int count, cudaError_t error)
{
    std::lock_guard lock(state().mutex);
    state().launchesOf[kernelName ? kernelName : ""] = PendingFailures{count, error};
}

size_t pageLockedBytesInUse()
{
    return hostBytesInUse();
}

std::uint64_t launchCount(const char* kernelName)
{
    std::lock_guard lock(state().mutex);
    const auto found = state().launchesByName.find(kernelName);
    return found == state().launchesByName.end() ? 0 : found->second;
}

std::uint64_t launchCountOf(const void* kernel)
{
    std::lock_guard lock(state().mutex);
    const auto found = state().launchesByKernel.find(kernel);
    return found == state().launchesByKernel.end() ? 0 : found->second;
}

void useHostPaths(bool enabled) { g_hostPaths.store(enabled, std::memory_order_relaxed); }

// Everything goes back to its start value, and releaseEverything and clearErrors then run outside
// the hooks' lock.
void resetAll()
{
    g_hostPaths.store(true, std::memory_order_relaxed);
    {
        std::lock_guard lock(state().mutex);
        state().allocations = {};
        state().hostAllocations = {};
        state().launches = {};
        state().launchesOf.clear();
        state().memory.reset();
        state().launchesByName.clear();
        state().launchesByKernel.clear();
        state().deviceCount = 1;
    }
    releaseEverything();
    clearErrors();
}

} // namespace ondrelle_standin::hooks
