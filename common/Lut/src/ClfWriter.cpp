/*
 * Serialises a 3D CubeLut as a CLF 3 XML document. header() renders everything up to the opening
 * Array tag, escaping title and colour-space text through xmlText; writeClf then appends one line
 * of three floats per lattice point, reordered from the record's red-fastest layout, and passes
 * the text to the stream in chunks rather than all at once.
 */
#include "Lut/ClfLut.h"

#include <charconv>
#include <ostream>
#include <string>
#include <string_view>

namespace Vexa {

namespace {

// About 64 KiB of text is collected before each write to the stream.
constexpr std::size_t kChunkBytes = 1 << 16;

// Attribute and element text: the five characters XML reserves, and line breaks kept out of
// attributes.
std::string xmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\n':
        case '\r': out += ' '; break;
        default: out += c;
        }
    }
    return out;
}

// The shortest C-locale text that reads back as the same float.
void appendExactFloat(std::string& out, float value)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars with no format gives the shortest round-trip form in any locale (0.1f becomes
    // "0.1"); if it fails, nothing is appended.
    out.append(buffer, error == std::errc() ? end : buffer);
}

std::string header(const CubeLut& lut)
{
    const std::string name = xmlText(lut.getTitle());
    const std::string size = std::to_string(lut.getSize());
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<ProcessList xmlns=\"urn:AMPAS:CLF:v3.0\" id=\"" + (name.empty() ? std::string("look") : name) +
            "\" name=\"" + name + "\" compCLFversion=\"3.0\">\n";
    text += "    <Description>" + name + "</Description>\n";
    text += "    <InputDescriptor>" + xmlText(lut.getColourSpace()) + "</InputDescriptor>\n";
    text += "    <OutputDescriptor>" + xmlText(lut.getColourSpace()) + "</OutputDescriptor>\n";
    text += "    <LUT3D id=\"lut3d\" inBitDepth=\"32f\" outBitDepth=\"32f\" interpolation=\"tetrahedral\">\n";
    text += "        <Description>in/out colorspace: " + xmlText(lut.getColourSpace()) + "</Description>\n";
    // dim gives the lattice size three times, then 3 components: "33 33 33 3" for N = 33.
    text += "        <Array dim=\"" + size + " " + size + " " + size + " 3\">\n";
    return text;
}

} // namespace

int writeClf(const CubeLut& lut, std::ostream& out)
{
    if (lut.getStatus() != CubeStatus::Success)
        return lut.getStatus();
    const auto n = static_cast<std::size_t>(lut.getSize());
    // Only a 3D record whose table holds exactly N³ entries is written.
    if (lut.getDimension() != 3 || n < 2 || lut.getTable3D().size() != n * n * n)
        return CubeStatus::BadSize;
    std::string text = header(lut);
    const std::vector<CubeRgb>& table = lut.getTable3D();
    // The record holds red fastest; CLF runs blue fastest.
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t g = 0; g < n; ++g) {
            for (std::size_t b = 0; b < n; ++b) {
                // With N = 2, r = 1, g = 0, b = 1 reads index 1 + 2·(0 + 2·1) = 5; the first two
                // lines written come from indices 0 and 4.
                const CubeRgb& entry = table[r + n * (g + n * b)];
                appendExactFloat(text, entry.r);
                text += ' ';
                appendExactFloat(text, entry.g);
                text += ' ';
                appendExactFloat(text, entry.b);
                text += '\n';
            }
            // Checked after each row of N entries, so the buffer overshoots kChunkBytes by at most
            // one row; a failed write returns WriteFailed after part of the document has been
            // written.
            if (text.size() >= kChunkBytes) {
                out.write(text.data(), static_cast<std::streamsize>(text.size()));
                text.clear();
                if (!out)
                    return CubeStatus::WriteFailed;
            }
        }
    }
    text += "        </Array>\n    </LUT3D>\n</ProcessList>\n";
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return out.fail() ? CubeStatus::WriteFailed : CubeStatus::Success;
}

} // namespace Vexa
