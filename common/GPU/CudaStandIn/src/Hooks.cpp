#include "Hooks.h"

#include <cuda_standin_hooks.h>

#include <map>
#include <mutex>
#include <string>

#include "RuntimeState.h"

namespace ondrelle_standin {
namespace {

struct PendingFailures {
    int remaining = 0;
    cudaError_t error = cudaSuccess;

    cudaError_t take()
    {
        if (remaining <= 0)
            return cudaSuccess;
        --remaining;
        return error;
    }
};

struct HookState {
    std::mutex mutex;
    PendingFailures allocations;
    PendingFailures launches;
    std::optional<ReportedMemory> memory;
    std::map<std::string, std::uint64_t> launchesByName;
    std::map<const void*, std::uint64_t> launchesByKernel;
};

HookState& state()
{
    static HookState s;
    return s;
}

} // namespace

cudaError_t takeAllocationFailure()
{
    std::lock_guard lock(state().mutex);
    return state().allocations.take();
}

cudaError_t takeLaunchFailure()
{
    std::lock_guard lock(state().mutex);
    return state().launches.take();
}

void countLaunch(const char* kernelName, const void* kernel)
{
    std::lock_guard lock(state().mutex);
    ++state().launchesByName[kernelName ? kernelName : ""];
    ++state().launchesByKernel[kernel];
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

void failNextAllocations(int count, cudaError_t error)
{
    std::lock_guard lock(state().mutex);
    state().allocations = PendingFailures{count, error};
}

void failNextLaunches(int count, cudaError_t error)
{
    std::lock_guard lock(state().mutex);
    state().launches = PendingFailures{count, error};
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

void resetAll()
{
    {
        std::lock_guard lock(state().mutex);
        state().allocations = {};
        state().launches = {};
        state().memory.reset();
        state().launchesByName.clear();
        state().launchesByKernel.clear();
    }
    releaseEverything();
    clearErrors();
}

} // namespace ondrelle_standin::hooks
