#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vexa::Platform {

// Numbers written to or read from files (presets, LUTs, logs) always use the C locale's form
// whatever locale the host has set: a host with a comma decimal separator must produce the
// same file as any other.

// The shortest text that reads back to exactly the same value.
std::string formatNumber(double value);
std::string formatNumber(float value);
std::string formatNumber(std::int64_t value);

// Fixed notation with `decimals` digits after the point, as printf's "%.Nf" in the C locale.
std::string formatFixed(double value, int decimals);

// The whole of `text` must be one number (a leading '+' is accepted); otherwise nullopt.
std::optional<double> parseDouble(std::string_view text);
std::optional<float> parseFloat(std::string_view text);
std::optional<std::int64_t> parseInteger(std::string_view text);

} // namespace Vexa::Platform
