#include "Log/LogStream.h"

#include "Platform/AtomicFile.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace Vexa {

LogStream& LogStream::process()
{
    // Never destroyed: a logger owned by another static object may still say goodbye while
    // the process exits, after function-local statics of this library are gone. Every line is
    // flushed when written, so nothing is lost by not closing at exit.
    static LogStream* const stream = new LogStream;
    return *stream;
}

LogStream::~LogStream()
{
    close();
}

bool LogStream::open(const std::string& path, std::string* error)
{
    const std::lock_guard lock(m_mutex);
    closeLocked();
    // Never through a link planted at the log's path: it would make the plug-in create or
    // truncate a file of the link's choosing. The descriptor is close-on-exec, so the host's
    // child processes do not inherit the log.
    std::string reason;
    const int descriptor = Platform::openForWritingNoFollow(path, reason);
    if (descriptor >= 0) {
        m_file = ::fdopen(descriptor, "w");
        if (!m_file) {
            reason = std::strerror(errno);
            ::close(descriptor);
        }
    }
    if (!m_file) {
        if (error)
            *error = reason;
        return false;
    }
    m_open.store(true, std::memory_order_release);
    return true;
}

void LogStream::close()
{
    const std::lock_guard lock(m_mutex);
    closeLocked();
}

void LogStream::closeLocked()
{
    m_open.store(false, std::memory_order_release);
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void LogStream::write(std::string_view text)
{
    if (!isOpen())
        return;
    const std::lock_guard lock(m_mutex);
    if (!m_file)
        return;
    std::fwrite(text.data(), 1, text.size(), m_file);
    std::fflush(m_file);
}

} // namespace Vexa
