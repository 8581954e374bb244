/*
 * Converts parameter values to and from preset-file text. Parsing uses std::from_chars, which
 * ignores the locale. The shared numberStart skips leading white space and a single '+' before
 * parsing.
 */
#include "Presets/PresetText.h"

#include "Platform/NumberText.h"
#include "Presets/PresetError.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Vexa::PresetText {

namespace {

bool isCSpace(char c)
{
    // The same characters isspace accepts in the C locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text after leading white space and an optional '+' (from_chars takes '-' only).
const char* numberStart(const std::string& text)
{
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end && isCSpace(*at))
        ++at;
    // A '+' is skipped only when another character follows that is not a sign, so "+-1", "++1" and
    // a lone "+" keep the '+' and fail as invalid.
    if (at + 1 < end && *at == '+' && *(at + 1) != '-' && *(at + 1) != '+')
        ++at;
    return at;
}

} // namespace

std::string fromDouble(double value) { return Platform::formatFixed(value, 6); }

double readFloat(const std::string& text)
{
    const char* start = numberStart(text);
    const char* end = text.data() + text.size();
    // Empty or all-blank text reads as 0.
    if (start == end)
        return 0.0;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(start, end, value, std::chars_format::general);
    (void)stop;
    if (error == std::errc::invalid_argument)
        throw PresetError("invalid stof argument");
    if (error == std::errc::result_out_of_range)
        throw PresetError("stof argument out of range");
    // The general format also parses "inf" and "nan", which are rejected here.
    if (!std::isfinite(value))
        throw PresetError("not a finite number");
    // The value must fit a 32-bit float: 1e39 is above about 3.4e38, so it is out of range.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        throw PresetError("stof argument out of range");
    return value;
}

std::int32_t readVersion(const std::string& text)
{
    const char* start = numberStart(text);
    const char* end = text.data() + text.size();
    std::int32_t value = 0;
    // There is no empty check here, so empty or blank text throws "invalid stoi argument".
    const auto [stop, error] = std::from_chars(start, end, value);
    (void)stop;
    if (error == std::errc::invalid_argument)
        throw PresetError("invalid stoi argument");
    if (error == std::errc::result_out_of_range)
        throw PresetError("stoi argument out of range");
    return value;
}

} // namespace Vexa::PresetText
