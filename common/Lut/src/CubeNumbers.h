#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Vexa::CubeText {

// Numbers in .cube files are always C-locale text, whatever locale the host process runs
// in: a comma-decimal host must read and write the same files as everyone else.

bool isBlank(char c);

// A cursor over one line that reads values the way a C-locale input stream would: leading
// blanks skipped, the longest number at the cursor taken, anything after it left for the
// next read.
class LineScanner {
public:
    explicit LineScanner(std::string_view line) : m_rest(line) {}

    // The next blank-separated token; empty at the end of the line.
    std::string_view nextToken();
    // The next non-blank character, consumed; '\0' when the line has none left.
    char nextNonBlank();
    // Everything after the cursor.
    std::string_view rest() const { return m_rest; }

    // Both fail on text that is not a number, on "inf"/"nan" spellings and on values the
    // type cannot hold (a float too small for the type becomes 0 or subnormal instead).
    bool readFloat(float& value);
    bool readInt(std::int32_t& value);

private:
    std::string_view numberAtCursor();

    std::string_view m_rest;
};

// Default stream formatting: general notation, 6 significant digits, no trailing zeros
// (0.5 -> "0.5", 1 -> "1", 1/3 -> "0.333333", 0.00001 -> "1e-05").
void appendFloat(std::string& out, float value);

} // namespace Vexa::CubeText
