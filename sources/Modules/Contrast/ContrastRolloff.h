#pragma once
// Host-side mapping of the "shoulder rolloff" and "toe rolloff" parameters (-1..1) to the curve
// exponent stored in the settings block: -1 -> 0.25, 0 -> about 0.99375, 1 -> 30. The exponent
// never falls below 0.25, so the curve never divides by zero.

#include <cmath>

namespace Vexa {

inline float contrastRolloffFromParam(double value)
{
    // The base is rounded to single precision first; stored looks were made with that rounding.
    const float base = static_cast<float>((value + 1.0) * 0.5);
    return static_cast<float>(29.75 * std::pow(static_cast<double>(base), 5.32192) + 0.25);
}

} // namespace Vexa
