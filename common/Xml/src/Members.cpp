/*
 * Converts member texts without the locale: readIntText follows stream extraction by way of
 * from_chars, readBoolText compares with "TRUE" case-insensitively, and the xInt and xBool setters
 * write texts those readers accept.
 */
#include "Xml/Members.h"

#include <charconv>
#include <cstddef>

namespace xmls {

namespace {

bool isStreamSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::int32_t readIntText(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && isStreamSpace(text[at]))
        ++at;
    // Streams take a leading '+', from_chars does not.
    if (at < text.size() && text[at] == '+' && at + 1 < text.size() && text[at + 1] != '-')
        ++at;
    std::int32_t number = 0;
    // from_chars stops at the first character that cannot continue the number, so " 12abc" reads
    // 12; no digits or a value outside int32 is an error, and both give 0.
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), number);
    (void)end;
    return error == std::errc() ? number : 0;
}

bool readBoolText(const std::string& text)
{
    static constexpr char kTrue[] = "TRUE";
    if (text.size() != sizeof kTrue - 1)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only ASCII letters are upper-cased, so "True" and "tRuE" read as true while "true "
        // fails on its length.
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != kTrue[i])
            return false;
    }
    return true;
}

std::int32_t xInt::value() const { return readIntText(text()); }

void xInt::value(std::int32_t number)
{
    // Sixteen bytes hold the longest int32 text, the 11 characters of -2147483648.
    char buffer[16];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    (void)error;
    setText(std::string(buffer, end));
}

bool xBool::value() const { return readBoolText(text()); }

void xBool::value(bool flag) { setText(flag ? "true" : "false"); }

} // namespace xmls
