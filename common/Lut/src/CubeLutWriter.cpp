#include "Lut/CubeLut.h"

#include "CubeNumbers.h"
#include "WidePath.h"

#include <fstream>
#include <ostream>
#include <stdexcept>

namespace Vexa {

namespace {

// Entries are written in chunks of about this many bytes: big lattices never sit whole in
// memory as text, and a failing stream is noticed after at most one chunk.
constexpr std::size_t kChunkBytes = 1 << 16;

// Title and colour space sit on one line each; a line break inside them would turn the rest
// of the text into header lines and make the file unreadable.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

void appendTriple(std::string& out, const CubeRgb& rgb)
{
    CubeText::appendFloat(out, rgb.r);
    out.push_back(' ');
    CubeText::appendFloat(out, rgb.g);
    out.push_back(' ');
    CubeText::appendFloat(out, rgb.b);
    out.push_back('\n');
}

void writeContents(const CubeLut& lut, std::ostream& out)
{
    std::string text = "# This LUT was crafted by ONDRELLE, a plugin by VEXA\n";
    text += "# in/out colorspace: " + oneLine(lut.getColourSpace()) + "\n";
    if (!lut.getTitle().empty())
        text += "TITLE \"" + oneLine(lut.getTitle()) + "\"\n";
    text += "DOMAIN_MIN ";
    appendTriple(text, lut.getDomainMin());
    text += "DOMAIN_MAX ";
    appendTriple(text, lut.getDomainMax());
    text += "\n";

    const bool is1D = !lut.getTable1D().empty();
    text += is1D ? "LUT_1D_SIZE " : "LUT_3D_SIZE ";
    text += std::to_string(lut.getSize());
    text += "\n";

    // The 3D lattice is held in file order, so both tables are written front to back.
    for (const CubeRgb& entry : is1D ? lut.getTable1D() : lut.getTable3D()) {
        appendTriple(text, entry);
        if (text.size() >= kChunkBytes) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
            if (!out)
                return;
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

int CubeLut::write(const std::wstring& path) const
{
    return write(wideToUtf8(path));
}

// Text mode: the platform's own line ends.
int CubeLut::write(const std::string& path) const
{
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out.is_open())
        throw std::invalid_argument("Error when creating file");
    if (m_status != CubeStatus::Success)
        return m_status;
    writeContents(*this, out);
    out.close();
    return out.fail() ? CubeStatus::WriteFailed : CubeStatus::Success;
}

int CubeLut::write(std::ostream& out) const
{
    if (m_status != CubeStatus::Success)
        return m_status;
    writeContents(*this, out);
    out.flush();
    return out.fail() ? CubeStatus::WriteFailed : CubeStatus::Success;
}

} // namespace Vexa
