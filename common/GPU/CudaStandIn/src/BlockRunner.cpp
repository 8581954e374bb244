// Launch checks and the run of a grid: the limits and error codes are the runtime's, and a
// refused launch runs nothing.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <mutex>

#include <cuda_standin/launcher.h>
#include <cuda_standin/objects.h>

#include "FiberBlock.h"
#include "Hooks.h"
#include "RuntimeState.h"
#include "Streams.h"
#include "WorkerPool.h"

namespace ondrelle_standin {
namespace {

constexpr unsigned kMaxThreadsPerBlock = 1024;
constexpr unsigned kMaxBlockDim[3] = {1024, 1024, 64};
constexpr unsigned kMaxGridDim[3] = {2147483647u, 65535, 65535};
constexpr size_t kMaxSharedBytesPerBlock = 48 * 1024;

// Checks run in a fixed order: each axis, then total threads, then shared bytes, then the stream.
// The first failure decides the error code.
cudaError_t checkConfiguration(const LaunchRequest& r)
{
    const unsigned block[3] = {r.block.x, r.block.y, r.block.z};
    const unsigned grid[3] = {r.grid.x, r.grid.y, r.grid.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (block[axis] == 0 || grid[axis] == 0 || block[axis] > kMaxBlockDim[axis] || grid[axis] > kMaxGridDim[axis])
            return cudaErrorInvalidConfiguration;
    }
    // The per-axis limits are not enough: a block of (32, 32, 2) passes every axis but has 2048
    // threads and is refused.
    if (static_cast<unsigned long long>(block[0]) * block[1] * block[2] > kMaxThreadsPerBlock)
        return cudaErrorInvalidConfiguration;
    // Oversized shared memory gives cudaErrorInvalidValue, not cudaErrorInvalidConfiguration.
    if (r.sharedBytes > kMaxSharedBytesPerBlock)
        return cudaErrorInvalidValue;
    if (!isValidStream(r.stream))
        return cudaErrorInvalidResourceHandle;
    return cudaSuccess;
}

// How the grid is cut into tasks for the workers. Barrier kernels: one block per task. Image
// kernels run by rows: one grid row per task. Others:
// strips of consecutive blocks along x, whole grid rows when there are enough of them to keep
// every worker busy, shorter strips otherwise.
struct Tasks {
    unsigned stripBlocks;
    unsigned stripsPerRow;
    unsigned long long count;
};

Tasks cutIntoTasks(const LaunchRequest& r)
{
    const unsigned long long rows = static_cast<unsigned long long>(r.grid.y) * r.grid.z;
    if (r.hostTasks > 0)
        return Tasks{1, 1, r.hostTasks};
    if (r.usesBarrier)
        return Tasks{1, r.grid.x, rows * r.grid.x};
    if (r.imageRows)
        return Tasks{r.grid.x, 1, rows};
    constexpr unsigned long long kTasksPerWorker = 4;
    const unsigned long long wanted = kTasksPerWorker * workerCount();
    // Example with 8 workers (32 tasks wanted) and grid (10, 2, 1): rows = 2, stripsPerRow =
    // min(10, 16) = 10, so each strip is 1 block and there are 20 tasks.
    const unsigned long long stripsPerRow = rows >= wanted ? 1 : std::min<unsigned long long>(r.grid.x, (wanted + rows - 1) / rows);
    const unsigned stripBlocks = static_cast<unsigned>((r.grid.x + stripsPerRow - 1) / stripsPerRow);
    // Strips are recounted from the rounded-up strip length so that no strip is empty. For grid.x
    // = 10 and 6 wanted strips, stripBlocks = 2 gives 5 strips, not 6.
    const unsigned strips = (r.grid.x + stripBlocks - 1) / stripBlocks;
    return Tasks{stripBlocks, strips, rows * strips};
}

// Shared by every worker for one launch. The first fault is kept under faultMutex, and `faulted`
// lets tasks that have not started skip their work.
struct GridRun {
    const LaunchRequest& request;
    BlockBody body;
    const void* arguments;
    Tasks tasks;
    std::mutex faultMutex;
    std::optional<KernelFault> fault;
    std::atomic<bool> faulted{false};
};

void runTask(void* context, unsigned index) noexcept
{
    GridRun& run = *static_cast<GridRun*>(context);
    if (run.faulted.load(std::memory_order_relaxed))
        return;
    const LaunchRequest& r = run.request;
    // The task index is split into a strip within a grid row, then a row number. That row number
    // is split into blockIdx.y = row % grid.y and blockIdx.z = row / grid.y.
    const unsigned strip = index % run.tasks.stripsPerRow;
    const unsigned row = index / run.tasks.stripsPerRow;
    const unsigned firstBlockX = strip * run.tasks.stripBlocks;
    const unsigned endBlockX = std::min(r.grid.x, firstBlockX + run.tasks.stripBlocks);
    gridDim = r.grid;
    blockDim = r.block;
    // blockIdx.x starts at the strip's first block; the body is given the range [firstBlockX,
    // endBlockX) to cover.
    blockIdx = uint3{firstBlockX, row % r.grid.y, row / r.grid.y};
    // Discards any fault left on this worker thread, so the fault taken below belongs to this task
    // alone.
    takeKernelFault();
    try {
        if (r.hostTasks > 0)
            run.body(run.arguments, index, index + 1);
        else if (r.usesBarrier)
            runBarrierBlock(run.body, run.arguments);
        else
            run.body(run.arguments, firstBlockX, endBlockX);
    } catch (...) {
        // An exception is turned into a launch failure and does not escape the noexcept task.
        reportKernelFault(cudaErrorLaunchFailure, "exception in a kernel");
    }
    if (const std::optional<KernelFault> fault = takeKernelFault()) {
        std::lock_guard lock(run.faultMutex);
        if (!run.fault)
            run.fault = fault;
        run.faulted = true;
    }
}

thread_local std::optional<KernelFault> t_fault;

} // namespace

void reportKernelFault(cudaError_t error, const char* what)
{
    // Only the first fault on a thread is kept until takeKernelFault empties it.
    if (!t_fault)
        t_fault = KernelFault{error, what};
}

bool kernelFaulted() { return t_fault.has_value(); }

std::optional<KernelFault> takeKernelFault()
{
    std::optional<KernelFault> fault;
    fault.swap(t_fault);
    return fault;
}

void runLaunch(const LaunchRequest& request, BlockBody body, const void* arguments) noexcept
{
    // The launch is counted even when it is later refused.
    countLaunch(request.name, request.kernel);
    // With a sticky error set, every launch is refused with that error and nothing runs.
    if (const cudaError_t sticky = stickyError()) {
        record(sticky);
        return;
    }
    if (const cudaError_t refused = checkConfiguration(request)) {
        record(refused);
        return;
    }
    if (const cudaError_t injected = takeLaunchFailure(request.name)) {
        // An injected failure is made sticky when it is a sticky kind; otherwise it is only
        // recorded for this thread.
        if (isSticky(injected))
            setStickyError(injected);
        else
            record(injected);
        return;
    }
    const Tasks tasks = cutIntoTasks(request);
    // parallelFor takes an unsigned count. For example, a barrier kernel with grid (65536, 65536,
    // 1) needs 2^32 tasks and is refused.
    if (tasks.count > 0xffffffffull) {
        record(cudaErrorInvalidConfiguration); // more blocks than this runner can count
        return;
    }
    GridRun run{request, body, arguments, tasks, {}, {}, {}};
    parallelFor(static_cast<unsigned>(tasks.count), &runTask, &run);
    if (run.fault) {
        std::fprintf(stderr, "CUDA stand-in: kernel %s faulted: %s\n", request.name ? request.name : "?",
                     run.fault->what);
        // A kernel fault becomes the process-wide sticky error, so later launches and calls report
        // it.
        setStickyError(run.fault->error);
    }
}

} // namespace ondrelle_standin
