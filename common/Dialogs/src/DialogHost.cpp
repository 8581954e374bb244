#include "DialogHost.h"

#include "Platform/ThreadName.h"

#include <csignal>

#include <pthread.h>

namespace Vexa::Dialogs {

DialogHost::DialogHost(std::function<void()> onThreadExit) : m_onThreadExit(std::move(onThreadExit))
{
    m_thread = std::thread([this] { threadMain(); });
    m_threadId = m_thread.get_id();
}

DialogHost::~DialogHost()
{
    shutdown();
}

bool DialogHost::run(Job job, bool wait)
{
    std::unique_lock lock(m_mutex);
    if (m_pending || m_shuttingDown)
        return false;
    m_job = std::move(job);
    m_pending = true;
    m_done = false;
    m_wake.notify_one();
    if (wait)
        m_finished.wait(lock, [this] { return m_done; });
    return true;
}

void DialogHost::shutdown()
{
    {
        const std::lock_guard lock(m_mutex);
        m_shuttingDown = true;
    }
    m_wake.notify_one();
    if (!m_thread.joinable())
        return;
    if (onDialogThread())
        m_thread.detach(); // only reachable through a job's own clean-up; the thread ends next
    else
        m_thread.join();
}

void DialogHost::threadMain()
{
    // The host's signal handlers belong on the host's threads.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    Platform::setCurrentThreadDescription(threadName);

    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending || m_shuttingDown; });
        if (!m_pending)
            break;
        Job job = std::move(m_job);
        m_job = nullptr;
        lock.unlock();
        // A job that was pending when shutdown began still runs: it sees `closing` and returns
        // its neutral result at once, which releases its caller.
        try {
            job(m_shuttingDown);
        } catch (...) {
            // The job reports its own failures; nothing may end this thread early.
        }
        lock.lock();
        m_pending = false;
        m_done = true;
        m_finished.notify_all();
        // What the job holds (the permit of a dialog nobody waits for) goes only once the host
        // takes jobs again, so the next dialog finds both free.
        lock.unlock();
        job = nullptr;
        lock.lock();
    }
    lock.unlock();
    if (m_onThreadExit)
        m_onThreadExit();
}

namespace {

struct ProcessHostSlot {
    std::mutex mutex;
    std::shared_ptr<DialogHost> host;
};

ProcessHostSlot& processHostSlot()
{
    static ProcessHostSlot* const slot = new ProcessHostSlot;
    return *slot;
}

} // namespace

std::shared_ptr<DialogHost> processDialogHost(const std::function<void()>& onThreadExit)
{
    ProcessHostSlot& slot = processHostSlot();
    const std::lock_guard lock(slot.mutex);
    if (!slot.host)
        slot.host = std::make_shared<DialogHost>(onThreadExit);
    return slot.host;
}

void shutdownProcessDialogHost()
{
    std::shared_ptr<DialogHost> host;
    {
        ProcessHostSlot& slot = processHostSlot();
        const std::lock_guard lock(slot.mutex);
        host = std::move(slot.host);
    }
    if (host)
        host->shutdown();
}

} // namespace Vexa::Dialogs
