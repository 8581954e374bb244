#include "FiberBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <boost/context/fiber.hpp>
#include <boost/context/stack_context.hpp>
#include <new>
#include <vector>

#include <cuda_standin/objects.h>

#include "RuntimeState.h"

namespace ctx = boost::context;

namespace ondrelle_standin {
namespace {

// Room for a kernel's locals and the maths it calls; one guard page below catches overflow.
constexpr size_t kFiberStackBytes = 128 * 1024;

// Stacks are mapped once per worker and reused by every block it runs.
class StackPool {
public:
    ~StackPool()
    {
        for (void* stack : m_free)
            munmap(stack, mappedBytes());
    }

    ctx::stack_context take()
    {
        void* base = nullptr;
        if (!m_free.empty()) {
            base = m_free.back();
            m_free.pop_back();
        } else {
            base = mmap(nullptr, mappedBytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (base == MAP_FAILED)
                throw std::bad_alloc();
            mprotect(base, pageBytes(), PROT_NONE);
        }
        ctx::stack_context stack;
        stack.size = kFiberStackBytes;
        stack.sp = static_cast<char*>(base) + mappedBytes();
        return stack;
    }

    void give(const ctx::stack_context& stack) { m_free.push_back(static_cast<char*>(stack.sp) - mappedBytes()); }

private:
    static size_t pageBytes()
    {
        static const size_t bytes = static_cast<size_t>(sysconf(_SC_PAGE_SIZE));
        return bytes;
    }
    static size_t mappedBytes() { return kFiberStackBytes + pageBytes(); }

    std::vector<void*> m_free;
};

struct PooledStack {
    StackPool* pool;
    ctx::stack_context allocate() { return pool->take(); }
    void deallocate(ctx::stack_context& stack) noexcept { pool->give(stack); }
};

struct BlockScheduler {
    std::vector<ctx::fiber*> schedulerOf; // per thread: where its __syncthreads returns to
    unsigned current = 0;
};

thread_local BlockScheduler* t_scheduler = nullptr;
thread_local StackPool t_stacks;
// Kept per worker so a block allocates nothing.
thread_local BlockScheduler t_blockScheduler;
thread_local std::vector<ctx::fiber> t_fibers;
thread_local std::vector<uint3> t_threadIndices;

void listThreadIndices(std::vector<uint3>& indices)
{
    indices.clear();
    for (unsigned z = 0; z < blockDim.z; ++z)
        for (unsigned y = 0; y < blockDim.y; ++y)
            for (unsigned x = 0; x < blockDim.x; ++x)
                indices.push_back(uint3{x, y, z});
}

} // namespace

void runBarrierBlock(BlockBody body, const void* arguments)
{
    const unsigned threads = blockDim.x * blockDim.y * blockDim.z;
    BlockScheduler& scheduler = t_blockScheduler;
    scheduler.schedulerOf.assign(threads, nullptr);
    std::vector<ctx::fiber>& fibers = t_fibers;
    fibers.clear();
    listThreadIndices(t_threadIndices);
    for (unsigned i = 0; i < threads; ++i) {
        fibers.emplace_back(std::allocator_arg, PooledStack{&t_stacks},
                            [&scheduler, i, body, arguments](ctx::fiber&& back) {
                                scheduler.schedulerOf[i] = &back;
                                try {
                                    body(arguments, blockIdx.x, blockIdx.x + 1);
                                } catch (const ctx::detail::forced_unwind&) {
                                    throw;
                                } catch (...) {
                                    reportKernelFault(cudaErrorLaunchFailure, "exception in a kernel");
                                }
                                return std::move(back);
                            });
    }

    t_scheduler = &scheduler;
    // Each round resumes every live thread once; it runs to its next barrier or to its end, so
    // no thread passes a barrier before all have reached it.
    for (bool running = true; running && !kernelFaulted();) {
        running = false;
        for (unsigned i = 0; i < threads && !kernelFaulted(); ++i) {
            if (!fibers[i])
                continue;
            threadIdx = t_threadIndices[i];
            scheduler.current = i;
            fibers[i] = std::move(fibers[i]).resume();
            running = running || static_cast<bool>(fibers[i]);
        }
    }
    t_scheduler = nullptr;
    fibers.clear(); // unwinds threads left waiting after a fault
}

} // namespace ondrelle_standin

void __syncthreads()
{
    using namespace ondrelle_standin;
    BlockScheduler* scheduler = t_scheduler;
    if (!scheduler) {
        reportKernelFault(cudaErrorLaunchFailure,
                          "__syncthreads in a kernel not declared with ONDRELLE_KERNEL_USES_BARRIER");
        return;
    }
    ctx::fiber& back = *scheduler->schedulerOf[scheduler->current];
    back = std::move(back).resume();
}
