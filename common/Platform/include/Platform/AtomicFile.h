#pragma once

#include <string>
#include <string_view>

namespace Vexa::Platform {

// Every file the product writes (images, previews, presets, LUTs, remembered folders) goes
// through this: the bytes go to a short-named temporary file in the target's folder, which is
// flushed to disk, checked and only then renamed over the target. A failure at any step leaves
// the old file as it was and no debris. The target's final component is never followed when it
// is a symbolic link: such a path is refused.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string targetPath);
    ~AtomicFileWriter(); // removes the temporary file unless committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file (exclusively, never through a link). False with `error` set
    // when the folder cannot be written or the target is a symbolic link.
    bool open(std::string& error);

    // For writers that open files by name themselves (image libraries): valid after open().
    const std::string& temporaryPath() const { return m_temporaryPath; }
    const std::string& targetPath() const { return m_targetPath; }

    // Appends bytes through the descriptor opened by open().
    bool write(std::string_view bytes, std::string& error);

    // Flushes the temporary file, checks it holds at least `minimumSize` bytes (a writer that
    // failed silently leaves less), and renames it into place.
    bool commit(std::string& error, unsigned long long minimumSize = 0);

    // Removes the temporary file; the target is untouched.
    void discard();

private:
    std::string m_targetPath;
    std::string m_temporaryPath;
    int m_descriptor = -1;
    int m_cleanupSlot = -1; // where a signal handler finds the temporary file
    bool m_committed = false;
};

// The whole of `contents` written to `path` through AtomicFileWriter.
bool writeFileAtomically(const std::string& path, std::string_view contents, std::string& error);

// Opens `path` for appending without following a final symbolic link, creating it (mode 0644
// less the umask) when missing. Returns the descriptor, or -1 with `error` set (a link, a
// non-regular file, or the system's reason).
int openForAppendNoFollow(const std::string& path, std::string& error);

// Opens `path` for writing from its start without following a final symbolic link: a new file
// is created exclusively (mode 0644 less the umask), an existing regular file is truncated.
// Returns the descriptor, or -1 with `error` set (a link, a non-regular file such as a FIFO or
// a device, or the system's reason). For files rewritten in place, such as a log.
int openForWritingNoFollow(const std::string& path, std::string& error);

// True when `path` itself (not what it points to) is a symbolic link.
bool isSymbolicLink(const std::string& path);

// The temporary-file name prefix, so that a signal handler or a clean-up can recognise debris.
inline constexpr std::string_view temporaryFilePrefix = ".ond-";

} // namespace Vexa::Platform
