#include "FiberBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <boost/context/fiber.hpp>
#include <boost/context/stack_context.hpp>
#include <memory>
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

// The fibers of one worker. Each fiber is one thread slot of a block and lives across blocks:
// it runs the kernel for its thread, marks itself finished and parks until the next block
// resumes it, so a block neither creates fibers nor maps stacks.
//
// A block always runs to the end of every thread, even after a fault (the launcher then starts
// no further block): a fiber is never left inside a kernel, so none has to be unwound by an
// exception thrown on its stack, which sanitizers cannot follow.
class Crew {
public:
    ~Crew()
    {
        // Every fiber is parked between blocks; let each leave its loop and end normally.
        m_stopping = true;
        for (ctx::fiber& fiber : m_fibers)
            if (fiber)
                fiber = std::move(fiber).resume();
    }

    // Runs one block of blockDim threads to the end of each.
    void runBlock(BlockBody body, const void* arguments)
    {
        const unsigned threads = blockDim.x * blockDim.y * blockDim.z;
        m_body = body;
        m_arguments = arguments;
        while (m_fibers.size() < threads)
            enlist(static_cast<unsigned>(m_fibers.size()));
        m_finished.assign(threads, 0);
        listThreadIndices();
        // Each round resumes every unfinished thread once; it runs to its next barrier or to
        // its end, so no thread passes a barrier before all have reached it.
        for (unsigned unfinished = threads; unfinished > 0;) {
            unfinished = 0;
            for (unsigned i = 0; i < threads; ++i) {
                if (m_finished[i])
                    continue;
                threadIdx = m_threadIndices[i];
                m_current = i;
                m_fibers[i] = std::move(m_fibers[i]).resume();
                unfinished += m_finished[i] ? 0 : 1;
            }
        }
    }

    // Called by a thread at __syncthreads: back to the scheduler until the next round.
    void waitAtBarrier()
    {
        ctx::fiber& scheduler = *m_schedulerOf[m_current];
        scheduler = std::move(scheduler).resume();
    }

private:
    void enlist(unsigned slot)
    {
        m_schedulerOf.resize(slot + 1, nullptr);
        m_fibers.emplace_back(std::allocator_arg, PooledStack{&m_stacks}, [this, slot](ctx::fiber&& scheduler) {
            m_schedulerOf[slot] = &scheduler;
            while (!m_stopping) {
                try {
                    m_body(m_arguments, blockIdx.x, blockIdx.x + 1);
                } catch (const ctx::detail::forced_unwind&) {
                    throw;
                } catch (...) {
                    reportKernelFault(cudaErrorLaunchFailure, "exception in a kernel");
                }
                m_finished[slot] = 1;
                scheduler = std::move(scheduler).resume();
            }
            return std::move(scheduler);
        });
    }

    void listThreadIndices()
    {
        m_threadIndices.clear();
        for (unsigned z = 0; z < blockDim.z; ++z)
            for (unsigned y = 0; y < blockDim.y; ++y)
                for (unsigned x = 0; x < blockDim.x; ++x)
                    m_threadIndices.push_back(uint3{x, y, z});
    }

    StackPool m_stacks; // declared first: outlives the fibers that run on its stacks
    std::vector<ctx::fiber> m_fibers;
    std::vector<ctx::fiber*> m_schedulerOf; // per slot: where its __syncthreads returns to
    std::vector<unsigned char> m_finished;
    std::vector<uint3> m_threadIndices;
    BlockBody m_body = nullptr;
    const void* m_arguments = nullptr;
    unsigned m_current = 0;
    bool m_stopping = false;
};

// On the heap, with only pointers thread-local: a plug-in that uses the stand-in has its
// thread-local block in the loader's small static TLS space (see builtins.h).
thread_local std::unique_ptr<Crew> t_crew;
// The crew of the block running on this worker; null outside barrier blocks.
thread_local Crew* t_runningCrew = nullptr;

} // namespace

void runBarrierBlock(BlockBody body, const void* arguments)
{
    if (!t_crew)
        t_crew = std::make_unique<Crew>();
    struct Running {
        explicit Running(Crew* crew) { t_runningCrew = crew; }
        ~Running() { t_runningCrew = nullptr; }
    } running(t_crew.get());
    t_crew->runBlock(body, arguments);
}

} // namespace ondrelle_standin

void __syncthreads()
{
    using namespace ondrelle_standin;
    Crew* crew = t_runningCrew;
    if (!crew) {
        reportKernelFault(cudaErrorLaunchFailure,
                          "__syncthreads in a kernel not declared with ONDRELLE_KERNEL_USES_BARRIER");
        return;
    }
    crew->waitAtBarrier();
}
