#include "Platform/DesktopOpen.h"

#include "Platform/ChildProcess.h"

#include <cerrno>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace Vexa::Platform {

namespace {

constexpr auto pollInterval = std::chrono::milliseconds(10);

// Openers still running when their caller stopped waiting; collected on later calls so they
// do not linger as zombies. Never destroyed, like everything a bundle may touch while exiting.
struct PendingOpeners {
    std::mutex mutex;
    std::vector<pid_t> pids;
};

PendingOpeners& pendingOpeners()
{
    static PendingOpeners* const pending = new PendingOpeners;
    return *pending;
}

void collectFinishedOpeners()
{
    PendingOpeners& pending = pendingOpeners();
    const std::lock_guard lock(pending.mutex);
    std::erase_if(pending.pids, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

void keepForLater(pid_t pid)
{
    PendingOpeners& pending = pendingOpeners();
    const std::lock_guard lock(pending.mutex);
    pending.pids.push_back(pid);
}

bool acceptableTarget(std::string_view target)
{
    return !target.empty() && target.front() != '-' && target.find('\0') == std::string_view::npos;
}

enum class Outcome { succeeded, failed, stillRunning };

Outcome waitFor(pid_t pid, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        int status = 0;
        const pid_t result = ::waitpid(pid, &status, WNOHANG);
        if (result == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::succeeded : Outcome::failed;
        // ECHILD: the host ignores SIGCHLD, so the system reaps for us and the result is unknown.
        if (result < 0 && errno != EINTR)
            return errno == ECHILD ? Outcome::succeeded : Outcome::failed;
        if (std::chrono::steady_clock::now() >= deadline)
            return Outcome::stillRunning;
        std::this_thread::sleep_for(pollInterval);
    }
}

} // namespace

bool openWithDesktop(std::string_view target, std::chrono::milliseconds wait)
{
    if (!acceptableTarget(target))
        return false;
    collectFinishedOpeners();

    pid_t pid = 0;
    if (!spawnProgram({"xdg-open", std::string(target)}, pid))
        return false;

    switch (waitFor(pid, wait)) {
    case Outcome::succeeded:
        return true;
    case Outcome::failed:
        return false;
    case Outcome::stillRunning:
        keepForLater(pid);
        return true;
    }
    return false;
}

} // namespace Vexa::Platform
