#pragma once
// Hue colours and tint gains of the colour tone curves. A tint multiplies each channel by a
// gain built from an HSV colour of the chosen hue, so that the AP1 luminance of a grey is kept.

#include "../Common/ColorMath.h"

namespace Vexa {

constexpr float kFullTurnDegrees = 360.0f;
constexpr float kHueSectorDegrees = 60.0f;

__host__ __device__ __forceinline__ float channelOf(float3 v, int k)
{
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}

// The fully saturated colour of a hue at value 1: one channel at 1, one at 0 and one on the
// ramp between. Hues wrap, so 360 is 0 and negative hues count back from 360.
__host__ __device__ __forceinline__ float3 pureHueColour(float hueDegrees)
{
    float h = hueDegrees;
    if (!(h >= 0.0f && h < kFullTurnDegrees)) {
        h = fmodf(h, kFullTurnDegrees);
        if (h < 0.0f)
            h += kFullTurnDegrees;
    }
    // Position within a pair of sectors, fmod(h / 60, 2): each subtraction below is exact.
    const float sector = h / kHueSectorDegrees;
    auto ramp = [sector](float pairStart) { return 1.0f - fabsf((sector - pairStart) - 1.0f); };
    if (h < 60.0f)
        return make_float3(1.0f, ramp(0.0f), 0.0f);
    if (h < 120.0f)
        return make_float3(ramp(0.0f), 1.0f, 0.0f);
    if (h < 180.0f)
        return make_float3(0.0f, 1.0f, ramp(2.0f));
    if (h < 240.0f)
        return make_float3(0.0f, ramp(2.0f), 1.0f);
    if (h < 300.0f)
        return make_float3(ramp(4.0f), 0.0f, 1.0f);
    return make_float3(1.0f, 0.0f, ramp(4.0f));
}

// HSV(h, S, V) from the hue's pure colour: chroma C = S·V laid over m = V - C. Taking the pure
// colour as an argument lets a caller find the hue's sector once for many colours.
__host__ __device__ __forceinline__ float3 hsvFromPureHue(float3 pure, float saturation, float value)
{
    const float chroma = saturation * value;
    const float m = value - chroma;
    return make_float3(chroma * pure.x + m, chroma * pure.y + m, chroma * pure.z + m);
}

__host__ __device__ __forceinline__ float3 hsvColour(float hueDegrees, float saturation, float value)
{
    return hsvFromPureHue(pureHueColour(hueDegrees), saturation, value);
}

// Gain of channel k for a tint of the hue (given by its pure colour) at strength S and value V.
// The additive gain 1 + T_k - Y(T) lifts the hue's channels and lowers the others by the same
// luminance; the subtractive amount moves it towards the plain HSV(h, S, 1) filter, which only
// removes light. Without saturation there is no tint: the gain is exactly 1.
__host__ __device__ __forceinline__ float tintGain(float3 pureHue, int k, float saturation, float value,
                                                   float subtractive)
{
    const float3 tint = hsvFromPureHue(pureHue, saturation, value);
    const float additive = 1.0f + channelOf(tint, k) - lumaAcesAp1(tint);
    const float filter = channelOf(hsvFromPureHue(pureHue, saturation, 1.0f), k);
    const float gain = additive + subtractive * (filter - additive);
    return saturation == 0.0f ? 1.0f : gain;
}

} // namespace Vexa
