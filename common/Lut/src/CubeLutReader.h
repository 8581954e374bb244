#pragma once

#include "CubeLineReader.h"
#include "CubeNumbers.h"
#include "Lut/CubeLut.h"

#include <string>
#include <string_view>

namespace Vexa {

// Fills a CubeLut from a stream. Stops at the first problem and leaves its code in the
// record's status; nothing here throws for a malformed file.
class CubeLutReader {
public:
    CubeLutReader(CubeLut& lut, std::istream& in) : m_lut(lut), m_lines(in) {}

    void run();

private:
    void readHeader();
    void readKeyword(std::string_view keyword, CubeText::LineScanner& values);
    void readTitle(CubeText::LineScanner& values);
    void readSize(std::int32_t dimension, CubeText::LineScanner& values);
    void checkHeader();
    void readTable();
    bool readEntry(CubeRgb& entry);

    CubeLut& m_lut;
    CubeLineReader m_lines;
    std::string m_line;
    bool m_firstTableLinePending = false;
    bool m_seenTitle = false;
    bool m_seenDomainMin = false;
    bool m_seenDomainMax = false;
    bool m_seenSize = false;
};

} // namespace Vexa
