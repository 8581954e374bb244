#include "Log/LogStream.h"

#include <cerrno>
#include <cstring>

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
    // "e": the host's child processes must not inherit the log.
    m_file = std::fopen(path.c_str(), "we");
    if (!m_file) {
        if (error)
            *error = std::strerror(errno);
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
