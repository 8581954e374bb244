#include "Platform/AtomicFile.h"

#include "Platform/Paths.h"

#include "TemporaryFileRegistry.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vexa::Platform {

namespace {

constexpr const char* kSymbolicLinkRefusal = "the path is a symbolic link";

std::string systemReason(int error)
{
    return std::strerror(error);
}

// From the kernel's generator, with no per-thread state: a generator object kept per thread
// would take kilobytes of the static TLS a late-loaded plug-in gets, and hosts then refuse to
// load the bundle. O_EXCL settles any clash; the counter keeps names apart without getrandom.
std::string randomSuffix()
{
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits))
        bits = (static_cast<std::uint64_t>(::getpid()) << 32) ^ counter.fetch_add(0x9E3779B97F4A7C15ULL) ^
               static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string suffix(8, 'x');
    for (char& c : suffix) {
        c = alphabet[bits % (sizeof(alphabet) - 1)];
        bits /= sizeof(alphabet) - 1;
    }
    return suffix;
}

// Keeps the extension (short ones only) so that writers which pick a format from the name see
// the same kind of name as the target.
std::string shortExtensionOf(const std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.size() - dot > 6)
        return {};
    return name.substr(dot);
}

// Large files (rendered frames) go straight to the disk in whole blocks: commit() flushes the
// file to the disk anyway, and copying a UHD frame into the page cache first costs a third of a
// second of processor time per frame, where a direct write costs almost none.
constexpr std::size_t kDirectWriteMinimum = std::size_t(16) << 20;
constexpr std::size_t kDirectBlock = 4096; // a multiple of every disk's logical block
constexpr std::size_t kDirectChunk = std::size_t(4) << 20;

bool setDirectWrites(int descriptor, bool direct)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags >= 0 && ::fcntl(descriptor, F_SETFL, direct ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

// Writes whole blocks of `bytes` from the descriptor's aligned position directly and removes
// them from `bytes`; what is left (the last partial block, or everything where the file system
// has no direct writes) goes through ordinary writes. False with `error` on a write failure.
bool writeWholeBlocksDirectly(int descriptor, std::string_view& bytes, std::string& error)
{
    if (bytes.size() < kDirectWriteMinimum)
        return true;
    const off_t position = ::lseek(descriptor, 0, SEEK_CUR);
    if (position < 0 || position % static_cast<off_t>(kDirectBlock) != 0)
        return true;
    // Direct writes read from memory aligned like the disk's blocks: the bytes are copied there.
    const std::unique_ptr<char, decltype(&std::free)> aligned(
        static_cast<char*>(std::aligned_alloc(kDirectBlock, kDirectChunk)), &std::free);
    if (!aligned || !setDirectWrites(descriptor, true))
        return true;
    bool written = true;
    while (bytes.size() >= kDirectBlock) {
        const std::size_t size = std::min(kDirectChunk, bytes.size() / kDirectBlock * kDirectBlock);
        std::memcpy(aligned.get(), bytes.data(), size);
        const ssize_t done = ::write(descriptor, aligned.get(), size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0 && errno == EINVAL)
            break; // refused before anything was written: ordinary writes take over
        if (done < 0) {
            error = systemReason(errno);
            written = false;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
        if (static_cast<std::size_t>(done) % kDirectBlock != 0)
            break; // a short write leaves the position between blocks
    }
    if (!setDirectWrites(descriptor, false) && written) {
        error = systemReason(errno);
        return false;
    }
    return written;
}

} // namespace

bool isSymbolicLink(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

AtomicFileWriter::AtomicFileWriter(std::string targetPath)
    : m_targetPath(std::move(targetPath))
{
}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

bool AtomicFileWriter::open(std::string& error)
{
    discard();
    m_committed = false;
    if (m_targetPath.empty()) {
        error = "no file name";
        return false;
    }
    if (isSymbolicLink(m_targetPath)) {
        error = kSymbolicLinkRefusal;
        return false;
    }
    const std::string folder = parentFolderOf(m_targetPath);
    const std::string extension = shortExtensionOf(fileNameOf(m_targetPath));
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = std::string(temporaryFilePrefix) + randomSuffix() + extension;
        if (!folder.empty() || (!m_targetPath.empty() && isPathSeparator(m_targetPath.front())))
            candidate = joinPath(folder.empty() ? std::string(1, pathSeparator) : folder, candidate);
        const int descriptor =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            m_descriptor = descriptor;
            m_temporaryPath = std::move(candidate);
            m_cleanupSlot = detail::rememberTemporaryFile(m_temporaryPath.c_str());
            return true;
        }
        if (errno != EEXIST) {
            error = systemReason(errno);
            return false;
        }
    }
    error = "no free temporary file name";
    return false;
}

bool AtomicFileWriter::write(std::string_view bytes, std::string& error)
{
    if (m_descriptor < 0) {
        error = "the file is not open";
        return false;
    }
    if (!writeWholeBlocksDirectly(m_descriptor, bytes, error))
        return false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = systemReason(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool AtomicFileWriter::commit(std::string& error, unsigned long long minimumSize)
{
    if (m_temporaryPath.empty()) {
        error = "the file is not open";
        return false;
    }
    // Writers that opened the file by name have written through their own descriptor; ours
    // still refers to the same file, so syncing it flushes their data too.
    int descriptor = m_descriptor;
    if (descriptor < 0)
        descriptor = ::open(m_temporaryPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        error = systemReason(errno);
        discard();
        return false;
    }
    struct stat status {};
    const bool synced = ::fsync(descriptor) == 0;
    const int syncError = errno;
    const bool statted = ::fstat(descriptor, &status) == 0;
    ::close(descriptor);
    m_descriptor = -1;
    if (!synced || !statted) {
        error = systemReason(synced ? errno : syncError);
        discard();
        return false;
    }
    if (!S_ISREG(status.st_mode) || static_cast<unsigned long long>(status.st_size) < minimumSize) {
        error = "the file was not written completely (is the disk full?)";
        discard();
        return false;
    }
    if (isSymbolicLink(m_targetPath)) {
        error = kSymbolicLinkRefusal;
        discard();
        return false;
    }
    if (::rename(m_temporaryPath.c_str(), m_targetPath.c_str()) != 0) {
        error = systemReason(errno);
        discard();
        return false;
    }
    m_committed = true;
    m_temporaryPath.clear();
    detail::forgetTemporaryFile(m_cleanupSlot);
    m_cleanupSlot = -1;
    return true;
}

void AtomicFileWriter::discard()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporaryPath.empty() && !m_committed)
        ::unlink(m_temporaryPath.c_str());
    m_temporaryPath.clear();
    detail::forgetTemporaryFile(m_cleanupSlot);
    m_cleanupSlot = -1;
}

bool writeFileAtomically(const std::string& path, std::string_view contents, std::string& error)
{
    AtomicFileWriter file(path);
    return file.open(error) && file.write(contents, error) && file.commit(error, contents.size());
}

namespace {

// The descriptor when it is a regular file, else closes it and says why.
int keepIfRegular(int descriptor, std::string& error)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        error = "not a regular file";
        return -1;
    }
    return descriptor;
}

// O_NONBLOCK only so that a FIFO planted at the path cannot block the open; regular files
// ignore it, and it is cleared before the descriptor is handed out.
int withoutNonBlocking(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    return descriptor;
}

int refuse(std::string& error)
{
    error = errno == ELOOP ? kSymbolicLinkRefusal : systemReason(errno);
    return -1;
}

} // namespace

int openForAppendNoFollow(const std::string& path, std::string& error)
{
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return refuse(error);
    const int regular = keepIfRegular(descriptor, error);
    return regular < 0 ? -1 : withoutNonBlocking(regular);
}

int openForWritingNoFollow(const std::string& path, std::string& error)
{
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor >= 0)
        return descriptor;
    if (errno != EEXIST)
        return refuse(error);
    // O_EXCL also refuses a link, dangling or not, with EEXIST: the open below says which it is.
    descriptor = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return refuse(error);
    if (keepIfRegular(descriptor, error) < 0)
        return -1;
    if (::ftruncate(descriptor, 0) != 0) {
        error = systemReason(errno);
        ::close(descriptor);
        return -1;
    }
    return withoutNonBlocking(descriptor);
}

} // namespace Vexa::Platform
