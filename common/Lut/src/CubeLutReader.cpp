/*
 * Parses .cube LUT text into the CubeLut record in three stages: header keywords, a header check,
 * then the table. run first checks the line separator, and each later stage runs only while
 * m_lut.m_status is still Success, so the code left there is the first failure. readHeader
 * consumes keyword lines until one starts with table text. That line already sits in m_line, so
 * m_firstTableLinePending makes readEntry parse it before fetching more. readSize allocates the
 * table that readTable then fills entry by entry.
 */
#include "CubeLutReader.h"

#include <cstdio>

namespace Vexa {

namespace {

// The header ends at the first line whose first token sorts between "+" and ":" as text:
// a token starting with + , - . / or a digit, except "+" alone.
bool isTableToken(std::string_view token)
{
    // An empty token sorts before "+", so it counts as a keyword and ends as BadKeyword in
    // readKeyword.
    return token > std::string_view("+") && token < std::string_view(":");
}

bool readTriple(CubeText::LineScanner& values, CubeRgb& rgb)
{
    // Stops at the first unreadable component, with earlier ones already stored in rgb; readEntry
    // parses into a local, so a table entry changes only on a full triple.
    return values.readFloat(rgb.r) && values.readFloat(rgb.g) && values.readFloat(rgb.b);
}

} // namespace

void CubeLutReader::run()
{
    switch (m_lines.detectSeparator()) {
    case CubeLineReader::Separator::NotFound:
        m_lut.m_status = CubeStatus::NoLineEnd;
        return;
    case CubeLineReader::Separator::LoneCr:
        std::fputs("INFO: This file uses non-compliant line separator \\r (0x0D)\n", stderr);
        break;
    case CubeLineReader::Separator::Lf:
        break;
    }
    readHeader();
    if (m_lut.m_status == CubeStatus::Success)
        checkHeader();
    if (m_lut.m_status == CubeStatus::Success)
        readTable();
}

void CubeLutReader::readHeader()
{
    while (m_lut.m_status == CubeStatus::Success) {
        switch (m_lines.nextContentLine(m_line)) {
        // Running out of lines before any table line fails the file, even when the header was
        // complete.
        case CubeLineReader::Next::End:
            m_lut.m_status = CubeStatus::HeaderEnded;
            return;
        case CubeLineReader::Next::Failed:
            m_lut.m_status = CubeStatus::HeaderReadFailed;
            return;
        case CubeLineReader::Next::Line:
            break;
        }
        CubeText::LineScanner values(m_line);
        const std::string_view keyword = values.nextToken();
        if (isTableToken(keyword)) {
            // The first table line is already in m_line; readEntry must use it rather than read
            // past it.
            m_firstTableLinePending = true;
            return;
        }
        readKeyword(keyword, values);
    }
}

void CubeLutReader::readKeyword(std::string_view keyword, CubeText::LineScanner& values)
{
    // Each keyword is taken once: a repeat skips its branch and lands in BadKeyword.
    if (keyword == "TITLE" && !m_seenTitle) {
        m_seenTitle = true;
        readTitle(values);
    } else if (keyword == "DOMAIN_MIN" && !m_seenDomainMin) {
        m_seenDomainMin = true;
        if (!readTriple(values, m_lut.m_domainMin))
            m_lut.m_status = CubeStatus::HeaderReadFailed;
    } else if (keyword == "DOMAIN_MAX" && !m_seenDomainMax) {
        m_seenDomainMax = true;
        if (!readTriple(values, m_lut.m_domainMax))
            m_lut.m_status = CubeStatus::HeaderReadFailed;
    } else if (keyword == "LUT_1D_SIZE" && !m_seenSize) {
        // Both size keywords share m_seenSize, so a file naming both sizes fails at the second
        // with BadKeyword.
        readSize(1, values);
    } else if (keyword == "LUT_3D_SIZE" && !m_seenSize) {
        readSize(3, values);
    } else {
        m_lut.m_status = CubeStatus::BadKeyword;
    }
}

void CubeLutReader::readTitle(CubeText::LineScanner& values)
{
    if (values.nextNonBlank() != '"') {
        m_lut.m_status = CubeStatus::BadTitle;
        return;
    }
    // The title runs up to the next quote, or to the line end when none follows: TITLE "Warm" x
    // gives Warm.
    const std::string_view text = values.rest();
    m_lut.m_title = std::string(text.substr(0, text.find('"')));
}

// The limits are checked before the table is allocated, so a hostile size costs nothing.
void CubeLutReader::readSize(std::int32_t dimension, CubeText::LineScanner& values)
{
    m_seenSize = true;
    std::int32_t size = 0;
    if (!values.readInt(size))
        size = 0;  // unreadable counts as 0, which the range check turns into BadSize
    m_lut.m_dimension = dimension;
    m_lut.m_size = size;
    const std::int32_t maxSize = dimension == 1 ? kMaxLut1DSize : kMaxLut3DSize;
    if (size < kMinLutSize || size > maxSize) {
        m_lut.m_status = CubeStatus::BadSize;
        return;
    }
    const auto n = static_cast<std::size_t>(size);
    // Only the table for this dimension is allocated; a 3D size of 33 gives 33*33*33 = 35937
    // entries.
    if (dimension == 1)
        m_lut.m_table1D.assign(n, CubeRgb{});
    else
        m_lut.m_table3D.assign(n * n * n, CubeRgb{});
}

void CubeLutReader::checkHeader()
{
    if (!m_seenSize) {
        m_lut.m_status = CubeStatus::BadSize;
        return;
    }
    const CubeRgb& lo = m_lut.m_domainMin;
    // Each bound must be strictly below its partner, so equal bounds such as 1 and 1 fail too.
    const CubeRgb& hi = m_lut.m_domainMax;
    // Written so that a NaN bound also fails.
    if (!(lo.r < hi.r) || !(lo.g < hi.g) || !(lo.b < hi.b))
        m_lut.m_status = CubeStatus::BadDomain;
}

// Entries are stored in file order (red fastest), which is also the 3D lattice's layout.
void CubeLutReader::readTable()
{
    std::vector<CubeRgb>& table = m_lut.m_dimension == 1 ? m_lut.m_table1D : m_lut.m_table3D;
    // The entry count comes from the allocated size; lines after the last entry are never read.
    for (CubeRgb& entry : table) {
        if (!readEntry(entry)) {
            m_lut.m_status = CubeStatus::BadTableLine;
            return;
        }
    }
}

bool CubeLutReader::readEntry(CubeRgb& entry)
{
    if (m_firstTableLinePending)
        m_firstTableLinePending = false;
    else if (m_lines.nextContentLine(m_line) != CubeLineReader::Next::Line)
        return false;
    CubeText::LineScanner values(m_line);
    CubeRgb parsed;
    if (!readTriple(values, parsed))
        return false;
    entry = parsed;
    return true;
}

} // namespace Vexa
