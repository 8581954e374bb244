#include "GLRenderThread.h"

#include "Errors/CudaErrorCheck.h"
#include "Log/LogMessage.h"
#include "OffscreenGL/OffscreenContext.h"
#include "Platform/ThreadName.h"

#include <exception>
#include <string>

namespace Vexa {

GLRenderThread::GLRenderThread(int device, ContextFactory createContext)
{
    m_thread = std::thread([this, device, factory = std::move(createContext)] { run(device, factory); });
    std::unique_lock lock(m_mutex);
    m_work.wait(lock, [this] { return m_state != State::Starting; });
}

GLRenderThread::~GLRenderThread()
{
    stop();
}

bool GLRenderThread::running() const
{
    std::lock_guard lock(m_mutex);
    return m_state == State::Running && !m_quit;
}

void GLRenderThread::run(int device, const ContextFactory& createContext)
{
    m_context = createContext ? createContext() : nullptr;
    // Named once the context exists: helper threads the OpenGL driver starts while making it
    // keep their own names instead of passing for this one.
    Platform::setCurrentThreadDescription(kThreadName);
    if (m_context) {
        ONDRELLE_CHECK_CUDA(cudaSetDevice(device));
        const cudaError_t created = cudaStreamCreate(&m_stream);
        ONDRELLE_CHECK_CUDA(created);
        if (created != cudaSuccess)
            m_stream = nullptr; // the jobs' copies then go to the default stream
    }
    {
        std::lock_guard lock(m_mutex);
        m_state = m_context ? State::Running : State::Ended;
    }
    m_work.notify_all();
    if (m_context)
        serveJobs();
    releaseThreadResources();
}

void GLRenderThread::serveJobs()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_pending || m_quit; });
        if (!m_pending)
            break;
        Job job = std::move(m_job);
        lock.unlock();
        try {
            job();
        } catch (const std::exception& failure) {
            logMessage(std::string("GL render thread: job failed: ") + failure.what(), LogLevel::error);
        } catch (...) {
            logMessage("GL render thread: job failed.", LogLevel::error);
        }
        lock.lock();
        m_pending = false;
        ++m_completed;
        m_done.notify_all();
    }
    m_state = State::Ended;
    m_done.notify_all();
}

// The thread's own resources go on the thread: the context is current here, and the stream
// and buffers belong to the device it selected.
void GLRenderThread::releaseThreadResources()
{
    m_staging.release();
    m_image.release();
    if (m_stream)
        ONDRELLE_CHECK_CUDA(cudaStreamDestroy(m_stream));
    m_stream = nullptr;
    m_context.reset();
}

bool GLRenderThread::post(Job job)
{
    if (std::this_thread::get_id() == m_thread.get_id()) {
        logMessage("GL render thread: a job cannot be posted from the thread itself.", LogLevel::error);
        return false;
    }
    std::unique_lock lock(m_mutex);
    // One job at a time: a second poster waits for the first one's job to finish.
    m_done.wait(lock, [this] { return !m_pending || m_state == State::Ended; });
    if (m_state != State::Running || m_quit)
        return false;
    const std::uint64_t ticket = ++m_posted;
    m_job = std::move(job);
    m_pending = true;
    m_work.notify_one();
    m_done.wait(lock, [&] { return m_completed >= ticket || m_state == State::Ended; });
    return m_completed >= ticket;
}

void GLRenderThread::stop(Job lastJob)
{
    if (!m_thread.joinable())
        return;
    if (std::this_thread::get_id() == m_thread.get_id()) {
        logMessage("GL render thread: the thread cannot stop and join itself.", LogLevel::error);
        return;
    }
    if (lastJob)
        post(std::move(lastJob));
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_work.notify_all();
    m_thread.join();
}

} // namespace Vexa
