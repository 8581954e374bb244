#pragma once
// Low saturation: raises (or, for negative amounts, lowers) the saturation and radius of
// moderately saturated colours of middle darkness, leaving the darkest, the bright and the
// near-grey colours alone. Amounts beyond 1 apply the same factors a second time.

#include <cuda_runtime.h>

#include "TF3DScalar.h"
#include "TF3DSpherical.h"

namespace Vexa::tf3d {

constexpr float kLowSatDarknessScale = 0.444f;
constexpr float kLowSatTentPeak = 0.4f;
constexpr float kLowSatRampEnd = 0.167f;
constexpr float kLowSatRampSlope = 14.5f;
constexpr float kLowSatRadiusDivisor = 4.5f;

struct LowSatFactors {
    float radius;
    float saturation;
};

// Factors for one colour; `sign` is −1 for negative amounts and +1 otherwise.
__host__ __device__ __forceinline__ LowSatFactors lowSatFactors(float n, float s, float sign)
{
    // The saturation is used directly as the angle here.
    const float v = n * cosf(s);
    const float darkness = clamp01(1.0f - (sigmoid(3.0f * v / kLowSatDarknessScale) - 0.5f) / (sigmoid(3.0f) - 0.5f)) - 0.5f;
    const float p = (sigmoid(2.0f * darkness) - sigmoid(-1.0f)) / (sigmoid(1.0f) - sigmoid(-1.0f));
    const float tent = clamp01(kLowSatTentPeak - fabsf(kLowSatTentPeak - p));
    const float ramp = (sigmoid(kLowSatRampSlope * clamp01(s / kLowSatRampEnd)) - 0.5f) / (sigmoid(kLowSatRampSlope) - 0.5f);
    const float w = ramp * tent * kSqrt2;
    LowSatFactors f;
    f.radius = 1.0f + sign * w / kLowSatRadiusDivisor;
    f.saturation = 1.0f + sign * (sigmoid(3.0f * w) - 0.5f) / (sigmoid(3.0f) - 0.5f);
    return f;
}

__host__ __device__ __forceinline__ void lowSaturation(Spherical& sp, float amount)
{
    const BlendAboveOne split = splitBlendAboveOne(fabsf(amount));
    if (!(split.first > 0.0f))
        return;
    const LowSatFactors f = lowSatFactors(sp.n, sp.s, amount < 0.0f ? -1.0f : 1.0f);
    const auto apply = [&](float weight) {
        sp.n = lerpf(sp.n, sp.n * f.radius, weight);
        sp.s = lerpf(sp.s, sp.s * f.saturation, weight);
    };
    apply(split.first);
    if (split.second > 0.0f)
        apply(split.second);
}

} // namespace Vexa::tf3d
