#pragma once

#include <cstddef>
#include <iosfwd>
#include <streambuf>
#include <string>

namespace Vexa {

// Splits a .cube stream into lines. Linux streams do no text-mode translation, so the CR of
// a CR LF pair is removed here; files from old Mac tools that separate lines by a lone CR
// are recognised from their first line end.
class CubeLineReader {
public:
    enum class Separator { Lf, LoneCr, NotFound };
    enum class Next { Line, End, Failed };

    // Only this many characters of a line are kept; the rest is consumed and dropped, so a
    // hostile file without line ends cannot make the reader allocate its whole size. No
    // meaningful .cube line comes near it.
    static constexpr std::size_t kMaxKeptLineLength = 65536;

    explicit CubeLineReader(std::istream& in);

    // Reads up to kLineEndSearchLength characters (plus one after a CR) to find the line
    // separator, then reading starts again from the first character. A stream that ends
    // first counts as LF-separated.
    Separator detectSeparator();

    Next nextLine(std::string& line);
    // The next line that is neither empty nor a "#" comment.
    Next nextContentLine(std::string& line);

private:
    int nextChar();
    int streamChar();

    std::streambuf* m_buffer;
    std::string m_lookahead;
    std::size_t m_lookaheadPos = 0;
    char m_separator = '\n';
    bool m_failed = false;
};

} // namespace Vexa
