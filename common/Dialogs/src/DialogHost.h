#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Vexa::Dialogs {

// The process's dialog thread and its one-job-at-a-time protocol: a caller stores a job under
// the mutex, sets the pending flag and wakes the thread; the thread runs it, clears the pending
// flag, sets the done flag and wakes the caller. Everything the window needs (X11, EGL, ImGui)
// is created, used and destroyed on this thread only.
class DialogHost {
public:
    // The job is told through `closing` that the host is shutting down: it must then finish at
    // once with its neutral result.
    using Job = std::function<void(const std::atomic<bool>& closing)>;

    // `onThreadExit` runs on the dialog thread as it ends (it destroys the window).
    explicit DialogHost(std::function<void()> onThreadExit = {});
    ~DialogHost(); // shuts down and joins
    DialogHost(const DialogHost&) = delete;
    DialogHost& operator=(const DialogHost&) = delete;

    // Hands `job` to the dialog thread. With `wait`, returns once the job has run. False, and
    // the job never runs, when another job is pending or the host is shutting down.
    bool run(Job job, bool wait);

    // Makes a running job close, lets the thread end and joins it. Not from the dialog thread.
    void shutdown();

    bool onDialogThread() const { return std::this_thread::get_id() == m_threadId; }

    // The dialog thread's name as given to the system (the platform keeps 15 characters).
    static constexpr const char* threadName = "Vexa_UIRenderThread";

private:
    void threadMain();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    bool m_pending = false;
    bool m_done = false;
    std::atomic<bool> m_shuttingDown{false};
    Job m_job;
    std::function<void()> m_onThreadExit;
    std::thread m_thread;
    std::thread::id m_threadId;
};

// The process's host: created on first use, shut down (and replaced on later use) by
// shutdownProcessDialogHost. `onThreadExit` is used when the host is created.
std::shared_ptr<DialogHost> processDialogHost(const std::function<void()>& onThreadExit);
void shutdownProcessDialogHost();

} // namespace Vexa::Dialogs
