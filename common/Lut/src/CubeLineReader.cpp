/*
 * Reads .cube text one character at a time from the stream buffer, first replaying whatever
 * detectSeparator consumed while looking for the first line end. The separator found there, '\n'
 * or a lone '\r', splits every later line; a stream that fails or throws stops reading and is
 * reported as Failed rather than End.
 */
#include "CubeLineReader.h"

#include "Lut/CubeLut.h"

#include <istream>

namespace Vexa {

namespace {
constexpr int kEnd = std::char_traits<char>::eof();
}

CubeLineReader::CubeLineReader(std::istream& in) : m_buffer(in.good() ? in.rdbuf() : nullptr)
{
    // A stream not good at construction is never read; every line request then returns Failed.
    m_failed = m_buffer == nullptr;
}

// Characters come first from what the separator search read, then from the stream.
int CubeLineReader::nextChar()
{
    if (m_lookaheadPos < m_lookahead.size())
        return static_cast<unsigned char>(m_lookahead[m_lookaheadPos++]);
    return streamChar();
}

// A throwing stream buffer is a failed stream, not an escape route for the exception.
int CubeLineReader::streamChar()
{
    if (m_failed)
        return kEnd;
    try {
        return m_buffer->sbumpc();
    } catch (...) {
        m_failed = true;
        return kEnd;
    }
}

CubeLineReader::Separator CubeLineReader::detectSeparator()
{
    Separator found = Separator::NotFound;
    bool ended = false;
    while (m_lookahead.size() < kLineEndSearchLength) {
        const int c = streamChar();
        if (c == kEnd) {
            ended = true;
            break;
        }
        m_lookahead.push_back(static_cast<char>(c));
        if (c == '\n') {
            found = Separator::Lf;
            break;
        }
        if (c == '\r') {
            // The character after a CR stays in the lookahead, replayed as the start of the next
            // line when it is not LF.
            const int after = streamChar();
            if (after != kEnd)
                m_lookahead.push_back(static_cast<char>(after));
            found = after == '\n' ? Separator::Lf : Separator::LoneCr;
            break;
        }
    }
    m_lookaheadPos = 0;
    if (found == Separator::NotFound && ended)
        found = Separator::Lf;
    m_separator = found == Separator::LoneCr ? '\r' : '\n';
    return found;
}

CubeLineReader::Next CubeLineReader::nextLine(std::string& line)
{
    line.clear();
    int c = nextChar();
    // Failed and End are told apart only at a line's start; a failure mid-line returns the partial
    // line first.
    if (c == kEnd)
        return m_failed ? Next::Failed : Next::End;
    for (; c != kEnd && c != m_separator; c = nextChar()) {
        if (line.size() < kMaxKeptLineLength)
            line.push_back(static_cast<char>(c));
    }
    // Only a CR right before an LF is dropped; a last line ending in CR without LF keeps it.
    if (m_separator == '\n' && c == '\n' && !line.empty() && line.back() == '\r')
        line.pop_back();
    return Next::Line;
}

CubeLineReader::Next CubeLineReader::nextContentLine(std::string& line)
{
    for (;;) {
        const Next next = nextLine(line);
        // A line of spaces is not empty, so it is returned.
        if (next != Next::Line || (!line.empty() && line.front() != '#'))
            return next;
    }
}

} // namespace Vexa
