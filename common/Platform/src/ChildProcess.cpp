/*
 * Starts external programs with posix_spawnp, which finds them through PATH, with stdin on
 * /dev/null, an optional descriptor as stdout, and default signal handling with nothing blocked.
 * runCapturingOutput builds on spawnProgram: it hands the write end of a close-on-exec pipe to the
 * child, reads until end of file up to a size cap, then waits for the exit status. programOnPath
 * works on its own and checks whether a bare program name resolves to an executable in an absolute
 * PATH folder.
 */
#include "Platform/ChildProcess.h"

#include "Platform/UserDataFolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string_view>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vexa::Platform {

bool spawnProgram(const std::vector<std::string>& arguments, pid_t& pid, int stdoutDescriptor)
{
    if (arguments.empty())
        return false;
    // argv needs mutable char pointers, so the strings are copied; the copies stay alive until
    // posix_spawnp returns, and the trailing null ends the list.
    std::vector<std::string> copies(arguments);
    std::vector<char*> argv;
    for (auto& argument : copies)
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
    // The child reads stdin from /dev/null, so it cannot block on or consume the caller's input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (stdoutDescriptor >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutDescriptor, 1);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Closes every descriptor from 3 upward in the child, so only stdin, stdout and stderr are
    // inherited; older glibc lacks this call.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    // The child starts with no signals blocked and every signal at its default action, whatever
    // mask or ignored signals the caller has.
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // posix_spawnp returns an error number rather than setting errno.
    const int status = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0;
}

std::optional<int> runCapturingOutput(const std::vector<std::string>& arguments, std::string& output,
                                      std::size_t maxOutput)
{
    output.clear();
    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of other spawned children; the dup2 onto descriptor 1 in the
    // child gives it a copy without the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    pid_t pid = 0;
    const bool started = spawnProgram(arguments, pid, pipeEnds[1]);
    ::close(pipeEnds[1]);
    if (!started) {
        ::close(pipeEnds[0]);
        return std::nullopt;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        // Output beyond maxOutput is still read and then dropped, so the child never stalls on a
        // full pipe; with maxOutput 10, 8 bytes held and 4096 read, only 2 are appended.
        const std::size_t room = maxOutput > output.size() ? maxOutput - output.size() : 0;
        output.append(buffer, std::min<std::size_t>(room, static_cast<std::size_t>(count)));
    }
    ::close(pipeEnds[0]);

    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    // ECHILD: the host ignores SIGCHLD, so the system reaped the child and its status is lost;
    // what it printed is the only answer left.
    if (result < 0 && errno == ECHILD)
        return output.empty() ? 1 : 0;
    // A child killed by a signal, or a wait that returned another pid, gives no exit code.
    if (result != pid || !WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

bool programOnPath(const std::string& program)
{
    const auto path = processEnvironment("PATH");
    if (!path || program.empty() || program.find('/') != std::string::npos)
        return false;
    std::string_view folders = *path;
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty() || folder.front() != '/')
            continue;
        const std::string candidate = std::string(folder) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

} // namespace Vexa::Platform
