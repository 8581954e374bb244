#pragma once
// Contrast module mathematics, shared by the pipeline kernels, the curves overlay, the colour
// volume viewer and the tests. The curve works on ACEScct working values around mid grey.

#include "ContrastSettings.h"
#include "../ColorManagement/ColorManagementCurves.h"
#include "../Common/ColorMath.h"

namespace Vexa {

constexpr float kContrastPivot = 0.414f; // P: mid grey in ACEScct
constexpr float kContrastSpan = 0.587f;  // D: the curve's white reference is P + D = 1.001

// Mid push: a Gaussian bump of height M around mid grey; the compensation removes the bump's
// value at a point that moves from 0.49 - P below mid grey (M = 0) to 0.47 - P (|M| >= 0.1).
constexpr float kMidPushFalloff = 40.0f;
constexpr float kMidPushRange = 0.1f;
constexpr float kMidPushCompTravel = 0.0200000107f;
constexpr float kMidPushCompStart = 0.49f;

// Black soft clip: negative values ease towards -kBlackSoftClipDepth and never pass it.
constexpr float kBlackSoftClipDepth = 0.0499999523f;
constexpr float kBlackSoftClipMaxInput = 2.1f;

// Luma blend. The reconstruction weights are 4/3, 2/3 and 2/sqrt(3) rounded as the looks were
// authored with them, so a full luma blend keeps the chroma pair to about 0.07 %, not exactly.
constexpr float kSqrt3 = 1.73205078f;
constexpr float kLumaBlendRedFromX = 1.333f;
constexpr float kLumaBlendFromX = 0.666f;
constexpr float kLumaBlendFromY = 1.154f;

// Exposure (stops) and flare (hundredths) in linear light, back to the working encoding. The
// brightest working values decode to the largest float, so a positive exposure would overflow:
// the result is capped as the decode caps it, and the working value stays finite.
__host__ __device__ __forceinline__ float exposureFlare(float working, float exposure, float flare)
{
    return linearToAcescct(minBound(exp2f(exposure) * acescctToLinear(working) + flare / 100.0f, kLinearCap));
}

// The pre stage only needs launching when it changes something.
__host__ __device__ __forceinline__ bool contrastPreStageActive(const ContrastSettings& s)
{
    return s.contrast_enabled && (s.contrast_flare != 0.0f || s.contrast_exposure != 0.0f);
}

__host__ __device__ __forceinline__ float4 preStagePixel(float4 p, const ContrastSettings& s)
{
    return make_float4(exposureFlare(p.x, s.contrast_exposure, s.contrast_flare),
                       exposureFlare(p.y, s.contrast_exposure, s.contrast_flare),
                       exposureFlare(p.z, s.contrast_exposure, s.contrast_flare), p.w);
}

// Shape constant of one side of the curve from its offset (W or B) and rolloff (S or T).
// Offsets above 1 mirror around 1 and switch that side to its expanding form.
__host__ __device__ __forceinline__ float contrastSideConstant(float offset, float rolloff)
{
    const float o0 = ((offset > 1.0f ? 2.0f - offset : offset) - kContrastPivot) / kContrastSpan;
    return spow(spow(o0, -rolloff) - 1.0f, 1.0f / rolloff);
}

// Distance from the pivot after one side's roll-off (d >= 0 on the side being shaped);
// `inverseRolloff` is 1 / rolloff. With z = d·k/D the curve divides or multiplies d by
// q = (1 + z^S)^(1/S). For z > 1 it takes the same q as z·(1 + z^-S)^(1/S): z^S overflows single
// precision from z of about 19 at the steepest roll-off (S = 30), z^-S stays in (0, 1). The
// compressing side then is d / (z·r) = D / (k·r), which stays finite even where d or z do not.
__host__ __device__ __forceinline__ float contrastSide(float d, float k, float rolloff, float inverseRolloff,
                                                       bool expand)
{
    const float z = d * k / kContrastSpan;
    const bool beyondOne = z > 1.0f;
    const float r = spow(1.0f + spow(z, beyondOne ? -rolloff : rolloff), inverseRolloff);
    const float compressed = beyondOne ? kContrastSpan / (k * r) : d / r;
    const float expanded = beyondOne ? d * (z * r) : d * r;
    return expand ? expanded : compressed;
}

// The compensation: the bump's value at its reference point, the same for every pixel of a
// render (0 without compensation).
__host__ __device__ __forceinline__ float midPushCompensation(float push, float compensate)
{
    if (push == 0.0f || compensate == 0.0f)
        return 0.0f;
    const float s = smoothstep(clampf(fabsf(push) / kMidPushRange, 0.0f, 1.0f));
    const float z = kMidPushCompTravel * s - kMidPushCompStart + kContrastPivot;
    return push * fastExp(-kMidPushFalloff * z * z);
}

// `compensation` comes from midPushCompensation.
__host__ __device__ __forceinline__ float midPush(float y1, float push, float compensation)
{
    // No push adds exactly 0 (+ 0 keeps the sign rule). The bump is computed either way and
    // selected, so the curve has no branch.
    const float bump = push * fastExp(-kMidPushFalloff * (y1 - kContrastPivot) * (y1 - kContrastPivot));
    return push == 0.0f ? y1 + 0.0f : y1 + bump - compensation;
}

// Per-render curve constants, hoisted out of the per-channel evaluation.
struct ContrastCurve {
    float contrast, shoulderRolloff, shoulderK, toeRolloff, toeK;
    float inverseShoulderRolloff, inverseToeRolloff;
    // 1 where that side takes its expanding form, 0 where it compresses: numbers, which
    // vectorisers select per value (booleans they do not).
    float shoulderExpands, toeExpands;
    float midPush, midPushCompensation;
};

__host__ __device__ __forceinline__ ContrastCurve makeContrastCurve(const ContrastSettings& s)
{
    return ContrastCurve{s.contrast_contrast,
                         s.contrast_shoulderRolloff,
                         contrastSideConstant(s.contrast_whiteOffset, s.contrast_shoulderRolloff),
                         s.contrast_toeRolloff,
                         contrastSideConstant(s.contrast_blackOffset, s.contrast_toeRolloff),
                         1.0f / s.contrast_shoulderRolloff,
                         1.0f / s.contrast_toeRolloff,
                         s.contrast_whiteOffset > 1.0f ? 1.0f : 0.0f,
                         s.contrast_blackOffset > 1.0f ? 1.0f : 0.0f,
                         s.contrast_midPush,
                         midPushCompensation(s.contrast_midPush, s.contrast_midPushComp)};
}

// The tone curve with its mid push, for one value; NaN takes the shoulder side. The curve is
// taken by value: both sides' constants are then at hand, and picking one needs no branch.
__host__ __device__ __forceinline__ float contrastCurveValue(float v, ContrastCurve c)
{
    const float d = (v - kContrastPivot) * c.contrast;
    // Only the side the value lies on is evaluated: its parameters are selected first, so the
    // powers run once per value without a divergent branch.
    const bool shoulder = !(v <= kContrastPivot);
    const float expands = shoulder ? c.shoulderExpands : c.toeExpands;
    const float side = contrastSide(shoulder ? d : -d, shoulder ? c.shoulderK : c.toeK,
                                    shoulder ? c.shoulderRolloff : c.toeRolloff,
                                    shoulder ? c.inverseShoulderRolloff : c.inverseToeRolloff, expands > 0.0f);
    const float y1 = shoulder ? kContrastPivot + side : kContrastPivot - side;
    return midPush(y1, c.midPush, c.midPushCompensation);
}

__host__ __device__ __forceinline__ float blackSoftClip(float v)
{
    const float u = 1.0f - v;
    // fminf(kBlackSoftClipMaxInput, u) for the u > 1 that use it, without a library call.
    const float t = ((u < kBlackSoftClipMaxInput ? u : kBlackSoftClipMaxInput) - 1.0f) / kBlackSoftClipDepth;
    const float clipped = 1.0f - (1.0f + kBlackSoftClipDepth * tanhLanes(t));
    return u > 1.0f ? clipped : v;
}

// Channel average and opponent chroma pair of a pixel.
struct LumaChroma {
    float a, x, y;
};

__host__ __device__ __forceinline__ LumaChroma lumaChromaOf(float3 v)
{
    const float k = kSqrt3 / 4.0f;
    return LumaChroma{v.x / 3.0f + v.y / 3.0f + v.z / 3.0f, v.x / 2.0f - v.y / 4.0f - v.z / 4.0f, k * v.y - k * v.z};
}

// The luma-blend targets: the curved average carrying the input's chroma pair.
__host__ __device__ __forceinline__ float3 chromaPreservingRgb(float a2, float x, float y)
{
    return make_float3(a2 + kLumaBlendRedFromX * x,
                       a2 - kLumaBlendFromX * x + kLumaBlendFromY * y,
                       a2 - kLumaBlendFromX * x - kLumaBlendFromY * y);
}

// One application of the curve with weight w. Branch-free: the luma blend and the soft clip are
// computed for every pixel and selected (the soft clip leaves values of 0 and above exactly as
// they are), so image kernels vectorise across pixels on the CUDA stand-in.
__host__ __device__ __forceinline__ float3 contrastPass(float3 in, const ContrastCurve& curve, float lumaBlend, float w)
{
    // The three channels and their average go through the curve together.
    const LumaChroma lc = lumaChromaOf(in);
    const float4 curved =
        mapLanes(make_float4(in.x, in.y, in.z, lc.a), [&](float v) { return contrastCurveValue(v, curve); });
    const float3 plain = make_float3(curved.x, curved.y, curved.z);
    const float3 blended = lerp3(plain, chromaPreservingRgb(curved.w, lc.x, lc.y), lumaBlend);
    const float3 out = select3(lumaBlend > 0.0f, blended, plain);
    const float4 clipped = mapLanes(make_float4(out.x, out.y, out.z, 0.0f), [](float v) { return blackSoftClip(v); });
    return lerp3(in, make_float3(clipped.x, clipped.y, clipped.z), w);
}

// Contrast section of the 1D stage on a working-encoding pixel, with the curve made once for
// the whole render by makeContrastCurve(s) (a kernel gets it as a launch argument), making
// `Passes` passes (blendPassCount(s.contrast_blend)).
template <int Passes>
__host__ __device__ __forceinline__ float3 contrastSection(float3 rgb, const ContrastSettings& s,
                                                           const ContrastCurve& curve)
{
    return applyBlendPasses<Passes>(s.contrast_blend, rgb, [&](float3 v, float w) {
        return contrastPass(v, curve, s.contrast_lumaBlend, w);
    });
}

__host__ __device__ __forceinline__ float3 contrastPixel(float3 rgb, const ContrastSettings& s,
                                                         const ContrastCurve& curve)
{
    if (!s.contrast_enabled)
        return rgb;
    return blendPassCount(s.contrast_blend) == 2 ? contrastSection<2>(rgb, s, curve) : contrastSection<1>(rgb, s, curve);
}

__host__ __device__ __forceinline__ float3 contrastPixel(float3 rgb, const ContrastSettings& s)
{
    if (!s.contrast_enabled)
        return rgb;
    return contrastPixel(rgb, s, makeContrastCurve(s));
}

} // namespace Vexa
