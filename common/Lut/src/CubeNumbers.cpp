#include "CubeNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Vexa::CubeText {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view LineScanner::nextToken()
{
    std::size_t begin = 0;
    while (begin < m_rest.size() && isBlank(m_rest[begin]))
        ++begin;
    std::size_t end = begin;
    while (end < m_rest.size() && !isBlank(m_rest[end]))
        ++end;
    const std::string_view token = m_rest.substr(begin, end - begin);
    m_rest.remove_prefix(end);
    return token;
}

char LineScanner::nextNonBlank()
{
    while (!m_rest.empty() && isBlank(m_rest.front()))
        m_rest.remove_prefix(1);
    if (m_rest.empty())
        return '\0';
    const char c = m_rest.front();
    m_rest.remove_prefix(1);
    return c;
}

// Skips blanks and an explicit '+' (which from_chars does not take) and returns the text
// from the first digit, '.' or '-' on; empty when no number can start there. Requiring a
// digit or '.' after the sign keeps out "inf", "nan" and "+-1", as a C-locale stream does.
std::string_view LineScanner::numberAtCursor()
{
    while (!m_rest.empty() && isBlank(m_rest.front()))
        m_rest.remove_prefix(1);
    std::string_view text = m_rest;
    const bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    const std::size_t firstDigit = (!plus && !text.empty() && text.front() == '-') ? 1 : 0;
    if (text.size() <= firstDigit)
        return {};
    const char c = text[firstDigit];
    if (!((c >= '0' && c <= '9') || c == '.'))
        return {};
    return text;
}

bool LineScanner::readFloat(float& value)
{
    const std::string_view text = numberAtCursor();
    if (text.empty())
        return false;
    const char* const first = text.data();
    const char* const last = first + text.size();
    float parsed = 0.0f;
    auto [end, ec] = std::from_chars(first, last, parsed, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Decide between overflow (refused) and underflow (kept as the nearest float).
        double wide = 0.0;
        auto wideResult = std::from_chars(first, last, wide, std::chars_format::general);
        if (wideResult.ec != std::errc() || !(std::fabs(wide) <= std::numeric_limits<float>::max()))
            return false;
        parsed = static_cast<float>(wide);
        end = wideResult.ptr;
    } else if (ec != std::errc()) {
        return false;
    }
    value = parsed;
    m_rest = std::string_view(end, static_cast<std::size_t>(m_rest.data() + m_rest.size() - end));
    return true;
}

bool LineScanner::readInt(std::int32_t& value)
{
    const std::string_view text = numberAtCursor();
    if (text.empty())
        return false;
    const char* const first = text.data();
    const char* const last = first + text.size();
    std::int32_t parsed = 0;
    const auto [end, ec] = std::from_chars(first, last, parsed);
    if (ec != std::errc())
        return false;
    value = parsed;
    m_rest = std::string_view(end, static_cast<std::size_t>(m_rest.data() + m_rest.size() - end));
    return true;
}

void appendFloat(std::string& out, float value)
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    // 32 characters hold every float in this notation, so ec cannot report a short buffer.
    out.append(buffer, ec == std::errc() ? end : buffer);
}

} // namespace Vexa::CubeText
