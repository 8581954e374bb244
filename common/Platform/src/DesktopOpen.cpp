#include "Platform/DesktopOpen.h"

#include <cerrno>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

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

// Runs `program` with `arguments`; stdin from /dev/null, none of the host's other descriptors,
// the host's blocked or ignored signals back to their defaults.
bool spawnDetached(const char* program, std::vector<std::string>& arguments, pid_t& pid)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const int status = posix_spawnp(&pid, program, &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0;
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

    std::vector<std::string> arguments{"xdg-open", std::string(target)};
    pid_t pid = 0;
    if (!spawnDetached("xdg-open", arguments, pid))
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
