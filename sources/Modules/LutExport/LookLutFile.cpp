/*
 * Writes a CubeLut as .cube or CLF text through a 64 KiB stream buffer into an AtomicFileWriter's
 * temporary file. The target is replaced only by the final commit. A path held by anything other
 * than a regular file, or a file that cannot be opened, is reported by throwing. Writer errors and
 * I/O errors are returned as statuses.
 */
#include "Modules/LutExport/LookLutFile.h"

#include "Lut/ClfLut.h"
#include "Platform/AtomicFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <streambuf>

namespace Vexa {

namespace {

constexpr const char* kCreateError = "Error when creating file";

// An output stream over the temporary file of an AtomicFileWriter. A failed write puts the
// stream in its bad state, which the LUT writers report as a write failure.
class AtomicFileBuffer final : public std::streambuf {
public:
    explicit AtomicFileBuffer(Platform::AtomicFileWriter& file) : m_file(file)
    {
        // The whole array is the put area; output collects there until it is full or the stream
        // syncs.
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }

protected:
    // Called when the put area is full: it flushes first, then places `c` at the start of the
    // emptied buffer. Returning eof marks the stream bad.
    int_type overflow(int_type c) override
    {
        if (!flushBuffer())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return flushBuffer() ? 0 : -1; }

private:
    bool flushBuffer()
    {
        const auto pending = static_cast<std::size_t>(pptr() - pbase());
        std::string error;
        // An empty buffer counts as written without touching the file.
        const bool written = pending == 0 || m_file.write(std::string_view(pbase(), pending), error);
        // The put area is reset even after a failed write, so later output refills the buffer
        // while the failure is still reported.
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        return written;
    }

    Platform::AtomicFileWriter& m_file;
    std::array<char, 1 << 16> m_buffer{};
};

bool somethingElseInTheWay(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    // symlink_status does not follow links, so a symbolic link counts as in the way. A missing
    // path, or one whose status cannot be read, reports not-existing and is not in the way.
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

} // namespace

LookLutFormat lookLutFormatOf(const std::string& path)
{
    constexpr std::string_view clf = ".clf";
    // Paths shorter than ".clf" cannot end in it.
    if (path.size() < clf.size())
        return LookLutFormat::Cube;
    // Compares the last four characters, lowering only the path's; "look.CLF" chooses CLF, while
    // "look.clf.bak" is a .cube.
    const bool isClf = std::equal(clf.begin(), clf.end(), path.end() - static_cast<std::ptrdiff_t>(clf.size()),
                                  [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return isClf ? LookLutFormat::Clf : LookLutFormat::Cube;
}

int writeLookLutFile(const CubeLut& lut, const std::string& path)
{
    // A rename would replace a device or a folder's entry as readily as a file.
    if (somethingElseInTheWay(path))
        throw std::invalid_argument(kCreateError);
    Platform::AtomicFileWriter file(path);
    std::string error;
    if (!file.open(error))
        throw std::invalid_argument(kCreateError);
    AtomicFileBuffer buffer(file);
    std::ostream out(&buffer);
    const int status = lookLutFormatOf(path) == LookLutFormat::Clf ? writeClf(lut, out) : lut.write(out);
    // Pushes the rest of the buffer into the temporary file through sync before the stream state
    // is checked.
    out.flush();
    // A writer failure returns before commit, so the target is not replaced.
    if (status != CubeStatus::Success)
        return status;
    // `!out` catches failed buffer writes made during writing or the flush.
    if (!out || !file.commit(error, 1))
        return CubeStatus::WriteFailed;
    return CubeStatus::Success;
}

} // namespace Vexa
