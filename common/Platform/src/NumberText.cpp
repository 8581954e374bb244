/*
 * Converts numbers to and from text with std::to_chars and std::from_chars. These ignore the
 * locale and, when no format is given, write the shortest text that reads back to the same value.
 * Parsing accepts only the whole string. A failure gives an empty string or an empty optional.
 */
#include "Platform/NumberText.h"

#include <array>
#include <charconv>
#include <system_error>

namespace Vexa::Platform {

namespace {

template <typename Number, typename... Format>
std::string toText(Number value, Format... format)
{
    // Long enough for any double in fixed notation with the widest decimals we allow.
    std::array<char, 400> buffer;
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format...);
    // On failure, such as a buffer that is too small, the result is an empty string rather than
    // partial text.
    if (error != std::errc())
        return {};
    return std::string(buffer.data(), end);
}

template <typename Number>
std::optional<Number> fromText(std::string_view text)
{
    // from_chars rejects a leading '+', so it is stripped here; without the check, "+-5" would
    // become "-5" and parse.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text, as in "12abc", and values out of range fail instead of yielding a prefix.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

constexpr int maxDecimals = 60;

} // namespace

std::string formatNumber(double value)
{
    return toText(value);
}

std::string formatNumber(float value)
{
    return toText(value);
}

std::string formatNumber(std::int64_t value)
{
    return toText(value);
}

std::string formatFixed(double value, int decimals)
{
    // For example, -3 gives 0 decimals and 100 gives 60, which keeps even the largest double in
    // fixed form inside the 400-byte buffer.
    const int clamped = decimals < 0 ? 0 : (decimals > maxDecimals ? maxDecimals : decimals);
    return toText(value, std::chars_format::fixed, clamped);
}

std::optional<double> parseDouble(std::string_view text)
{
    return fromText<double>(text);
}

std::optional<float> parseFloat(std::string_view text)
{
    return fromText<float>(text);
}

std::optional<std::int64_t> parseInteger(std::string_view text)
{
    return fromText<std::int64_t>(text);
}

} // namespace Vexa::Platform
