#pragma once

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace Vexa {

// The one log file of the process. Render threads, the GL thread and the dialog thread write
// at the same time, so each line goes out whole under a lock and is flushed at once: a host
// that crashes a moment later still leaves the line on disk.
class LogStream {
public:
    static LogStream& process();

    // Opens `path` for writing, truncating it, and closes any file open before. A symbolic
    // link or a non-regular file at the path is refused. On failure the stream stays closed and
    // `error` (when given) receives the reason.
    bool open(const std::string& path, std::string* error = nullptr);
    void close();
    bool isOpen() const { return m_open.load(std::memory_order_acquire); }

    // Writes `text` as it is; nothing happens while the stream is closed.
    void write(std::string_view text);

    LogStream() = default;
    ~LogStream();
    LogStream(const LogStream&) = delete;
    LogStream& operator=(const LogStream&) = delete;

private:
    void closeLocked();

    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    std::atomic<bool> m_open{false};
};

} // namespace Vexa
