#pragma once
// The GL render thread: one thread that owns an OpenGL context, a CUDA stream of its own and
// the cube view's two page-locked host buffers, and runs jobs posted to it one at a time. A
// post is synchronous: it returns once the job has run. Started when the cube view is first
// shown, stopped and joined before the bundle goes.
//
// A thread whose context cannot be made ends at once; from then on every post returns false
// at once, so no render ever waits on it.

#include <cuda_runtime.h>

#include "PinnedHostBuffer.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Vexa {

namespace OffscreenGL {
class OffscreenContext;
}

class GLRenderThread {
public:
    using ContextFactory = std::function<std::unique_ptr<OffscreenGL::OffscreenContext>()>;
    using Job = std::function<void()>;

    // The system keeps the first 15 characters ("Vexa_GLRenderTh").
    static constexpr const char* kThreadName = "Vexa_GLRenderThread";

    // Starts the thread for CUDA device `device` and returns once it can take jobs or has ended.
    GLRenderThread(int device, ContextFactory createContext);
    // Stops the thread (without a last job) if that has not been done.
    ~GLRenderThread();
    GLRenderThread(const GLRenderThread&) = delete;
    GLRenderThread& operator=(const GLRenderThread&) = delete;

    // Whether the thread has its context and takes jobs.
    bool running() const;

    // Runs `job` on the thread and returns true once it has run (an exception it throws is
    // logged). Returns false at once when the thread has ended or the caller is the thread itself.
    bool post(Job job);

    // Runs `lastJob` (if any), then ends the thread and joins it. Called from the thread itself
    // it is refused and logged: a thread cannot join itself.
    void stop(Job lastJob = {});

    // For jobs, on the thread: its context, its stream and its host buffers.
    OffscreenGL::OffscreenContext& context() { return *m_context; }
    cudaStream_t stream() const { return m_stream; }
    PinnedHostBuffer& stagingBuffer() { return m_staging; }
    PinnedHostBuffer& imageBuffer() { return m_image; }

private:
    enum class State { Starting, Running, Ended };

    void run(int device, const ContextFactory& createContext);
    void serveJobs();
    void releaseThreadResources();

    mutable std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    State m_state = State::Starting;
    bool m_pending = false;
    bool m_quit = false;
    // Tickets of the last job posted and of the last one run: each poster waits for its own.
    std::uint64_t m_posted = 0;
    std::uint64_t m_completed = 0;
    Job m_job;

    std::unique_ptr<OffscreenGL::OffscreenContext> m_context;
    cudaStream_t m_stream = nullptr;
    PinnedHostBuffer m_staging;
    PinnedHostBuffer m_image;
    std::thread m_thread;
};

} // namespace Vexa
