#pragma once
// Parameter values as preset files hold them. Always the C locale's form, whatever locale the
// host has set.

#include <cstdint>
#include <string>

namespace Vexa::PresetText {

// printf's "%f": six decimals, so 1.25 is "1.250000" and 0.0000004 is "0.000000".
std::string fromDouble(double value);

// A floating-point member: leading white space, an optional sign, a decimal number; what
// follows the number is ignored and an empty text is 0. Throws PresetError "invalid stof
// argument" when no number starts the text, "stof argument out of range" beyond the 32-bit
// float range and "not a finite number" for infinities and NaN. The value is the decimal
// text's own (not rounded to 32 bits), so a value written and read back is the value set.
double readFloat(const std::string& text);

// A version member: leading white space, an optional sign, decimal digits; what follows is
// ignored. Throws PresetError "invalid stoi argument" without digits and "stoi argument out of
// range" beyond 32 bits.
std::int32_t readVersion(const std::string& text);

} // namespace Vexa::PresetText
