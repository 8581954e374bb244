#include "Platform/NamedLock.h"

#include "Platform/Paths.h"
#include "Platform/SafeFileName.h"
#include "Platform/UserDataFolder.h"

#include <cerrno>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vexa::Platform {

namespace {

constexpr auto retryInterval = std::chrono::milliseconds(5);

// The temp folder is shared by every user, so a lock file there may belong to someone else
// or be a planted link: never follow links, open an existing file without O_CREAT (which
// protected_regular refuses for foreign files in sticky folders), and create it exclusively.
int openLockFile(const std::string& path)
{
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int descriptor = ::open(path.c_str(), flags);
        if (descriptor < 0 && errno == ENOENT)
            descriptor = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
        if (descriptor >= 0) {
            struct stat status {};
            // A file another user planted under our name could be held to silence us.
            if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
                return descriptor;
            ::close(descriptor);
            return -1;
        }
        if (errno != EEXIST && errno != ENOENT)
            return -1;
    }
    return -1;
}

} // namespace

std::string lockFolder()
{
    const auto runtime = processEnvironment("XDG_RUNTIME_DIR");
    if (runtime && !runtime->empty() && runtime->front() == '/')
        return *runtime;
    std::error_code ec;
    const auto temp = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : temp.string();
}

NamedLock::NamedLock(std::string_view name, const std::optional<std::string>& folder)
    : m_path(joinPath(folder ? *folder : lockFolder(), safeFileName(name) + ".lock"))
{
}

NamedLock::~NamedLock()
{
    unlock();
}

NamedLock::Result NamedLock::attempt()
{
    if (isHeld())
        return Result::acquired;
    const int descriptor = openLockFile(m_path);
    if (descriptor < 0)
        return Result::unavailable;
    int status;
    do {
        status = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(descriptor);
        return busy ? Result::busy : Result::unavailable;
    }
    m_descriptor = descriptor;
    return Result::acquired;
}

NamedLock::Result NamedLock::tryLock()
{
    return attempt();
}

NamedLock::Result NamedLock::lockFor(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const Result result = attempt();
        if (result != Result::busy || std::chrono::steady_clock::now() >= deadline)
            return result;
        std::this_thread::sleep_for(retryInterval);
    }
}

void NamedLock::unlock()
{
    if (!isHeld())
        return;
    // Closing the descriptor drops the lock; the file stays so later holders share it.
    ::close(m_descriptor);
    m_descriptor = -1;
}

} // namespace Vexa::Platform
