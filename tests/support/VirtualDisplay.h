/*
 * Finds Xvfb on PATH and starts it with -displayfd pointing at a pipe, then reads the display
 * number the server writes there and keeps ":N" as the name. Each failure leaves the name empty
 * and stores a reason instead. The destructor sends SIGTERM to a started server and waits for it.
 * Copying is deleted because two copies would kill and reap the same process.
 */
#pragma once
// An Xvfb server started by the test itself on a free display number, stopped with the object.
// Where Xvfb is missing or does not start, available() is false and reason() says why, so the
// test can skip with that message.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vexa::Testing {

class VirtualDisplay {
public:
    VirtualDisplay()
    {
        const std::string server = findOnPath("Xvfb");
        if (server.empty()) {
            m_reason = "Xvfb is not installed (scripts/setup installs it)";
            return;
        }
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            m_reason = "cannot create a pipe";
            return;
        }
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // The server's standard output becomes the pipe's write end; its errors go to /dev/null.
        posix_spawn_file_actions_adddup2(&files, pipeEnds[1], 1); // -displayfd 1 writes the number here
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        // The child does not keep the read end open.
        posix_spawn_file_actions_addclose(&files, pipeEnds[0]);
        // -nolisten tcp accepts only local connections, and -noreset keeps the server running
        // after its last client disconnects.
        const char* argv[] = {server.c_str(), "-displayfd", "1", "-screen", "0", "1280x800x24",
                              "-nolisten", "tcp", "-noreset", nullptr};
        const int status =
            posix_spawn(&m_pid, server.c_str(), &files, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&files);
        ::close(pipeEnds[1]);
        if (status != 0) {
            ::close(pipeEnds[0]);
            // Cleared so the destructor does not signal a process that was never started.
            m_pid = 0;
            m_reason = "Xvfb did not start";
            return;
        }
        std::string number;
        pollfd watch{pipeEnds[0], POLLIN, 0};
        // Reads one byte at a time until a newline, waiting up to 15 s for each. A timeout, an
        // error or end-of-file ends the loop with whatever digits arrived.
        while (::poll(&watch, 1, 15000) > 0) {
            char c = 0;
            if (::read(pipeEnds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(pipeEnds[0]);
        // The server may still be running here; m_pid stays set, so the destructor stops it.
        if (number.empty()) {
            m_reason = "Xvfb did not report a display";
            return;
        }
        m_name = ":" + number;
    }

    ~VirtualDisplay()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            // waitpid is retried when a signal interrupts it, so the server is reaped before the
            // object goes.
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool available() const { return !m_name.empty(); }
    const std::string& reason() const { return m_reason; }
    const std::string& name() const { return m_name; } // ":N"

private:
    static std::string findOnPath(const std::string& program)
    {
        const char* path = std::getenv("PATH");
        // When PATH is unset, /usr/bin and /bin are searched.
        std::string folders = path ? path : "/usr/bin:/bin";
        std::size_t start = 0;
        // The <= also covers a trailing empty field. Empty fields are skipped, so "/a::/b" checks
        // /a and then /b, never the current directory.
        while (start <= folders.size()) {
            const std::size_t end = folders.find(':', start);
            const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
            const std::string candidate = folder + "/" + program;
            if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return {};
    }

    pid_t m_pid = 0;
    std::string m_name;
    std::string m_reason;
};

} // namespace Vexa::Testing
