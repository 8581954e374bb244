#pragma once
// The saturation mask of the colour tone curves: how far a pixel is from the neutral axis
// (an angle in the opponent space, mapped to a 0..1 saturation), limited to bright pixels.
// It lowers the blend on saturated colours, or on the least saturated ones when inverted.

#include "../Common/ColorMath.h"

namespace Vexa {

// Rotation of RGB onto the neutral axis z and the opponent plane (x, y).
constexpr float kOpponentXFromR = 0.816496611f;
constexpr float kOpponentXFromGB = 0.408248305f;
constexpr float kOpponentYFromGB = 0.707106769f;
constexpr float kNeutralAxisFromRGB = 0.577350259f;
// Opponent components below this fraction of the largest channel are rounding noise.
constexpr float kOpponentNoise = 1e-6f;

// sat = ln(20a + 1) / ln(21) up to the knee, then its tangent, so that it keeps rising.
constexpr float kSatAngleScale = 1.046f;
constexpr float kSatLogScale = 20.0f;
constexpr float kSatLogNorm = 3.04452252f; // ln(21)
constexpr float kSatKnee = 0.996860027f;
constexpr float kSatTangentSlope = 0.313756138f;
constexpr float kSatTangentOffset = 0.686245322f;

constexpr float kSatBlendLowSlope = 1.4f;
constexpr float kSatBlendHighEnd = 1.1f;
constexpr float kInvertedSatRange = 0.3f;
constexpr float kMaskLumaRange = 0.3f;
constexpr float kMaskLumaPower = 1.6f;
// A fully masked pixel keeps 30 % of the look; the mask display moves it as far towards grey.
constexpr float kMaskStrength = 0.7f;

// Branch-free (every side computed, one selected), so that kernels run it across pixels.
// The noise floor takes the largest channel by plain comparisons: with a NaN channel the
// opponent x is NaN, and so the angle, whatever the floor.
__host__ __device__ __forceinline__ float saturationOf(float3 v)
{
    const float opponentX = kOpponentXFromR * v.x - kOpponentXFromGB * v.y - kOpponentXFromGB * v.z;
    const float opponentY = kOpponentYFromGB * v.y - kOpponentYFromGB * v.z;
    const float z = kNeutralAxisFromRGB * (v.x + v.y + v.z);
    const float largerYZ = v.y > v.z ? v.y : v.z;
    const float noise = kOpponentNoise * (v.x > largerYZ ? v.x : largerYZ);
    const float x = fabsf(opponentX) < noise ? 0.0f : opponentX;
    const float y = fabsf(opponentY) < noise ? 0.0f : opponentY;
    const float angle = kSatAngleScale * maxNumber(0.0f, atan2Lanes(sqrtf(x * x + y * y), z));
    const float logarithmic = fastLog(kSatLogScale * angle + 1.0f) / kSatLogNorm;
    const float tangent = kSatTangentSlope * angle + kSatTangentOffset;
    return angle <= kSatKnee ? logarithmic : tangent;
}

// 0 where the look acts fully, 1 where it is held back most. `inverted` is 1 for the inverted
// mask and 0 otherwise: a number rather than a flag, which vectorisers select on per lane.
__host__ __device__ __forceinline__ float saturationMaskOf(float3 v, float satBlend, float inverted)
{
    const float sat = saturationOf(v);
    const float lo = clampf(1.0f - kSatBlendLowSlope * satBlend, 0.0f, 1.0f);
    const float hi = kSatBlendHighEnd - satBlend;
    const float invertedSat = clampf(kInvertedSatRange - sat, 0.0f, 1.0f) / kInvertedSatRange;
    const float measured = inverted > 0.0f ? invertedSat : sat;
    const float saturated = smoothstep(clampf((measured - lo) / (hi - lo), 0.0f, 1.0f));
    const float bright = smoothstep(clampf(luma709(v) / kMaskLumaRange, 0.0f, 1.0f));
    const float mask = saturated * spow(bright, kMaskLumaPower);
    return saturated == 0.0f ? 0.0f : mask;
}

__host__ __device__ __forceinline__ float saturationMask(float3 v, float satBlend, bool invert)
{
    return saturationMaskOf(v, satBlend, invert ? 1.0f : 0.0f);
}

__host__ __device__ __forceinline__ float maskedBlend(float mask, float globalBlend)
{
    return (1.0f - kMaskStrength * mask) * globalBlend;
}

// The mask shown as grey: a fully masked pixel moves 70 % of the way to mid grey.
__host__ __device__ __forceinline__ float3 showMask(float3 v, float mask, float grey)
{
    return lerp3(v, make_float3(grey, grey, grey), clampf(kMaskStrength * mask, 0.0f, 1.0f));
}

} // namespace Vexa
