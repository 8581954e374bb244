#pragma once
// Saturation roll-off: above each summit's threshold, log saturation is bent by a rational
// curve towards a target level, so the highest saturations progress less. It runs as its own
// stage after the tone curves, on every pixel, and ignores the global and frequency blends.

#include <cuda_runtime.h>

#include "TF3DHueWeights.h"
#include "TF3DLogSaturation.h"
#include "TF3DScalar.h"
#include "TF3DSettings.h"
#include "TF3DSpherical.h"
#include "TF3DSummitOrder.h"

namespace Vexa::tf3d {

constexpr float kRolloffCeiling = 1.0001f;    // log saturation the curve brings down to its target
constexpr float kRolloffMinimumSpan = 0.001f; // target lift when a full roll-off would make it the threshold
constexpr float kRolloffWeightExponent = 0.4f;

// Triangular hue window of a summit; red's wraps around the top of the hue circle.
__host__ __device__ __forceinline__ float rolloffHueWeight(float h, int summit)
{
    if (summit == kSummitRed) {
        const float centred = h > kSummitHueWidth ? h - 1.0f : h;
        return 1.0f - clamp01(fabsf(centred) / kSummitHueWidth);
    }
    return 1.0f - clamp01(fabsf(h - summitHueCentre(summit)) / summitHueWidth(summit));
}

// The curve for one summit, for l above its threshold; both are log saturations.
__host__ __device__ __forceinline__ float rolledOffLogSaturation(float l, float threshold, float rolloff)
{
    float target = threshold + (1.0f - rolloff) * (1.0f - threshold);
    if (target == threshold)
        target = threshold + kRolloffMinimumSpan;
    const float q = (target - threshold) / (kRolloffCeiling - threshold);
    const float knee = (kRolloffCeiling - threshold) / (1.0f / q - target);
    // Thresholds within a thousandth of the top leave no room for the curve (its pole would fall
    // just above the threshold and give infinite saturations); clip at the target instead.
    if (!(knee > 0.0f))
        return fminf(l, target);
    const float x = l - threshold;
    return threshold + x / (1.0f + x / knee);
}

__host__ __device__ __forceinline__ float3 saturationRolloff(float3 rgb, const TF3DSettings& st)
{
    if (!isSwitchedOn(st.enabled))
        return rgb;
    Spherical sp = rgbToSpherical(rgb);
    const float original = logSaturation(sp.s);
    float l = original;
    for (int i = 0; i < kSummitCount; ++i) {
        const int summit = summitInLoopOrder(i);
        const SummitSettings& s = st.summits[summit];
        if (!s.enabled || !(l > s.satRolloffThreshold))
            continue;
        const float curved = rolledOffLogSaturation(l, s.satRolloffThreshold, s.satRolloff);
        l += spow(rolloffHueWeight(sp.h, summit), kRolloffWeightExponent) * (curved - l);
    }
    // Colours no summit touched skip the round trip and its rounding.
    if (l == original)
        return rgb;
    sp.s = fmaxf(0.0f, inverseLogSaturation(l));
    return sphericalToRgb(sp);
}

__host__ __device__ __forceinline__ float4 saturationRolloffPixel(float4 px, const TF3DSettings& st)
{
    const float3 out = saturationRolloff(make_float3(px.x, px.y, px.z), st);
    return make_float4(out.x, out.y, out.z, px.w);
}

} // namespace Vexa::tf3d
