#pragma once
// Colour tone curves: shadows and highlights tints with their protection, the midtones tint,
// the global tint in linear light and the mask display, on ACEScct working values. Shared by
// the 1D kernel, the overlays and the tests.

#include "DominantColorsHsv.h"
#include "DominantColorsMask.h"
#include "DominantColorsSettings.h"
#include "DominantColorsSpline.h"
#include "../ColorManagement/ColorManagementCurves.h"
#include "../Common/ColorMath.h"

namespace Vexa {

constexpr float kDominantMidGrey = 0.414f; // mid grey in ACEScct, the default neutral point

// Protection ramp: a logistic curve through (0, 0), (0.5, 0.5) and (1, 1).
constexpr float kProtectionSteepness = 12.5f;
constexpr float kProtectionSigmoidEdge = 0.999996273f; // 1 / (1 + e^-12.5)
// Shadows protection with a negative low offset: the offset moves the ramp up by |1.4 o|^0.22.
constexpr float kLowOffsetProtectionScale = 1.4f;
constexpr float kLowOffsetProtectionPower = 0.22f;

// Global tint range: it fades in just above black and out above the white, both edges moved
// by the offsets.
constexpr float kGlobalLowFadeStart = -0.114f;
constexpr float kGlobalLowFadeEnd = 0.001f;
constexpr float kGlobalHighFadeLength = 0.114f;

__host__ __device__ __forceinline__ float dominantNeutralPoint(const DominantColorsSettings& s)
{
    return s.useCustomNeutralPoint ? s.customNeutralPoint : kDominantMidGrey;
}

// 0 at u = 0, 1 at u = 1, clamped outside (where the logistic needs no evaluating).
__host__ __device__ __forceinline__ float protectionRamp(float u)
{
    if (u <= 0.0f)
        return 0.0f;
    if (u >= 1.0f)
        return 1.0f;
    const float sigmoid = 1.0f / (1.0f + fastExp(-kProtectionSteepness * (2.0f * u - 1.0f)));
    return clampf(0.5f + 0.5f * (sigmoid - 0.5f) / (kProtectionSigmoidEdge - 0.5f), 0.0f, 1.0f);
}

// How far a negative low offset moves the shadows' protection ramp up.
__host__ __device__ __forceinline__ float shadowProtectionShift(float lowOffset)
{
    return spow(kLowOffsetProtectionScale * lowOffset, kLowOffsetProtectionPower);
}

// With a non-negative low offset the shadows are never protected; a negative one protects the
// deepest values progressively, so tinted blacks do not spread into true black. `shift` is
// shadowProtectionShift(lowOffset).
__host__ __device__ __forceinline__ float shadowProtection(float c, float neutral, float lowOffset, float shift)
{
    if (lowOffset >= 0.0f)
        return 0.0f;
    return protectionRamp(neutral - c - shift - kDominantMidGrey);
}

__host__ __device__ __forceinline__ float highlightProtection(float c, float neutral, float rolloffOffset)
{
    return protectionRamp(neutral + c - (rolloffOffset / 2.0f + 0.5f) - kDominantMidGrey);
}

// One channel's share of a stage, decided on the stage's input and reused by both blend
// applications: c <- c + beta * keep * ((c + shift) * gain - shift - c).
struct ChannelTint {
    float gain;
    float keep;  // 1 - protection
    float shift; // the shadows' positive low offset, which lets tinted values lift off black
};

constexpr ChannelTint kNoTint{1.0f, 1.0f, 0.0f};

// A gain of 1 leaves the channel as it is: the general form would turn an infinite value into
// NaN (inf - inf).
__host__ __device__ __forceinline__ float applyChannelTint(float c, const ChannelTint& tint, float beta)
{
    if (tint.gain == 1.0f)
        return c;
    return c + beta * tint.keep * ((c + tint.shift) * tint.gain - tint.shift - c);
}

struct PixelTint {
    ChannelTint channel[3];
};

__host__ __device__ __forceinline__ float3 applyPixelTint(float3 v, const PixelTint& tint, float beta)
{
    return make_float3(applyChannelTint(v.x, tint.channel[0], beta), applyChannelTint(v.y, tint.channel[1], beta),
                       applyChannelTint(v.z, tint.channel[2], beta));
}

// Hue colours and range edges of one render, found once for all its pixels.
struct ToneCurveFrame {
    float neutral;
    float low;  // L: top of the shadows range
    float high; // H: bottom of the highlights range
    float lowProtectionShift; // shadowProtectionShift(lowOffset) when the offset is negative
    float3 lowHue, medHue, highHue, globalHue;
    SplineTable table;
};

__host__ __device__ __forceinline__ ToneCurveFrame makeToneCurveFrame(const DominantColorsSettings& s, SplineTable table)
{
    const float n = dominantNeutralPoint(s);
    return ToneCurveFrame{n,
                          n - s.lowNeutralExtent,
                          n + s.highNeutralExtent,
                          s.lowOffset < 0.0f ? shadowProtectionShift(s.lowOffset) : 0.0f,
                          pureHueColour(s.lowHue),
                          pureHueColour(s.medHue),
                          pureHueColour(s.highHue),
                          pureHueColour(s.globalTintHue),
                          table};
}

// Shadows (c <= L) and highlights (c >= H); the neutral zone between them is left alone. NaN
// falls on the highlights side, samples no strength and passes through.
__host__ __device__ __forceinline__ ChannelTint shadowHighlightTint(float c, int k, const DominantColorsSettings& s,
                                                                    const ToneCurveFrame& f)
{
    const float o = s.lowOffset;
    const float oPlus = clampf(o, 0.0f, 1.0f);
    if (c <= f.low) {
        const float strength = (s.lowEnabled ? s.lowSat : 0.0f) * (1.0f - o);
        if (strength == 0.0f)
            return kNoTint;
        const float sat = strength * splineStrength(f.table, (c + oPlus) / (oPlus + f.low), k);
        if (sat == 0.0f)
            return kNoTint;
        const float gain = tintGain(f.lowHue, k, sat, (c + o) / (o + 1.0f), s.lowSubtractive);
        return ChannelTint{gain, 1.0f - shadowProtection(c, f.neutral, o, f.lowProtectionShift), oPlus};
    }
    if (c < f.high)
        return kNoTint;
    const float strength = s.highEnabled ? s.highSat : 0.0f;
    if (strength == 0.0f)
        return kNoTint;
    const float sat = strength * splineStrength(f.table, 1.0f - (c - f.high) / (1.0f - f.high), k);
    if (sat == 0.0f)
        return kNoTint;
    const float gain = tintGain(f.highHue, k, sat, c, s.highSubtractive);
    return ChannelTint{gain, 1.0f - highlightProtection(c, f.neutral, s.highRolloffOffset), 0.0f};
}

// Midtones: the bell centred on the neutral point, its range narrowed by the neutral extent.
__host__ __device__ __forceinline__ ChannelTint midtoneTint(float c, int k, const DominantColorsSettings& s,
                                                            const ToneCurveFrame& f)
{
    const float base = s.medNeutralExtent * f.neutral;
    const float t = (c - base) / (2.0f * (f.neutral - base));
    if (!(t >= 0.0f && t <= 1.0f) || s.medSat == 0.0f)
        return kNoTint;
    const float sat = s.medSat * (kDominantMidGrey / f.neutral) * splineStrength(f.table, t, k);
    return ChannelTint{tintGain(f.medHue, k, sat, c, s.medSubtractive), 1.0f, 0.0f};
}

// How much of the global tint a working value receives: fading in above black and out above
// the white, each edge moved by its offset.
__host__ __device__ __forceinline__ float globalTintRange(float c, const DominantColorsSettings& s, float neutral)
{
    if (c < neutral) {
        const float lowEdge = s.globalLowOffset * neutral;
        const float start = fmaxf(kGlobalLowFadeStart - lowEdge, 0.0f);
        const float end = kGlobalLowFadeEnd - lowEdge;
        return smoothstep(clampf((c - start) / (end - start), 0.0f, 1.0f));
    }
    const float start = s.globalHighOffset + neutral + 1.0f;
    return 1.0f - smoothstep(clampf((c - start) / kGlobalHighFadeLength, 0.0f, 1.0f));
}

__host__ __device__ __forceinline__ float globalTintGain(float c, int k, const DominantColorsSettings& s,
                                                         const ToneCurveFrame& f)
{
    return tintGain(f.globalHue, k, s.globalTintSat, globalTintRange(c, s, f.neutral), 0.0f);
}

// The global tint scales linear light, once per part of the blend. Decoding the first part's
// encoded result would give back its linear value (capped as the decode caps it), so both parts
// share one decode and one encode. A gain of exactly 1 skips them: their round trip is not exact.
__host__ __device__ __forceinline__ float applyGlobalTint(float c, float gain, BlendAboveOne beta)
{
    if (gain == 1.0f)
        return c;
    float linear = acescctToLinear(c);
    linear += beta.first * (linear * gain - linear);
    if (beta.second > 0.0f) {
        if (linear > kLinearCap)
            linear = kLinearCap;
        linear += beta.second * (linear * gain - linear);
    }
    return linearToAcescct(linear);
}

template <class ChannelRule>
__host__ __device__ __forceinline__ PixelTint pixelTintOf(float3 v, ChannelRule rule)
{
    return PixelTint{{rule(v.x, 0), rule(v.y, 1), rule(v.z, 2)}};
}

// Every stage is decided on its own input and applied once per part of the blend.
__host__ __device__ __forceinline__ float3 applyTintStage(float3 v, const PixelTint& tint, BlendAboveOne beta)
{
    v = applyPixelTint(v, tint, beta.first);
    if (beta.second > 0.0f)
        v = applyPixelTint(v, tint, beta.second);
    return v;
}

__host__ __device__ __forceinline__ float3 globalTintStage(float3 v, const DominantColorsSettings& s,
                                                           const ToneCurveFrame& f, BlendAboveOne beta)
{
    return make_float3(applyGlobalTint(v.x, globalTintGain(v.x, 0, s, f), beta),
                       applyGlobalTint(v.y, globalTintGain(v.y, 1, s, f), beta),
                       applyGlobalTint(v.z, globalTintGain(v.z, 2, s, f), beta));
}

// Whether any tint has strength or the mask is shown. Without either every gain is exactly 1,
// so the section would return the pixel unchanged: it is skipped before the mask's
// transcendentals (the default look).
__host__ __device__ __forceinline__ bool toneCurvesAct(const DominantColorsSettings& s)
{
    return s.visualizeSatBlend || (s.lowEnabled && s.lowSat != 0.0f) || (s.medEnabled && s.medSat != 0.0f) ||
           (s.highEnabled && s.highSat != 0.0f) || (s.globalTintEnabled && s.globalTintSat != 0.0f);
}

// The colour tone curves section of the 1D stage, with the frame made once for the whole
// render by makeToneCurveFrame (a kernel gets it as a launch argument). Without a usable spline
// table the section is off: the pixel passes through unchanged.
// Whether the section changes anything in a render with this frame: kernels instantiated with
// the section call toneCurvesSection, with no test left per pixel.
__host__ __device__ __forceinline__ bool toneCurvesSectionActive(const DominantColorsSettings& s, const ToneCurveFrame& f)
{
    return s.enabled && toneCurvesAct(s) && splineTableUsable(f.table);
}

__host__ __device__ __forceinline__ float3 toneCurvesSection(float3 working, const DominantColorsSettings& s,
                                                             const ToneCurveFrame& f)
{
    const float mask = saturationMask(working, s.sat_blend, s.invertSatBlend);
    const BlendAboveOne beta = splitBlendAboveOne(maskedBlend(mask, s.global_blend));

    float3 v = working;
    v = applyTintStage(v, pixelTintOf(v, [&](float c, int k) { return shadowHighlightTint(c, k, s, f); }), beta);
    if (s.medEnabled)
        v = applyTintStage(v, pixelTintOf(v, [&](float c, int k) { return midtoneTint(c, k, s, f); }), beta);
    if (s.globalTintEnabled)
        v = globalTintStage(v, s, f, beta);
    if (s.visualizeSatBlend)
        v = showMask(v, mask, kDominantMidGrey);
    return v;
}

__host__ __device__ __forceinline__ float3 dominantColorsPixel(float3 working, const DominantColorsSettings& s,
                                                               const ToneCurveFrame& f)
{
    return toneCurvesSectionActive(s, f) ? toneCurvesSection(working, s, f) : working;
}

__host__ __device__ __forceinline__ float3 dominantColorsPixel(float3 working, const DominantColorsSettings& s,
                                                               const float* splineTable, int splineCount)
{
    const SplineTable table{splineTable, splineCount};
    if (!s.enabled || !toneCurvesAct(s) || !splineTableUsable(table))
        return working;
    return dominantColorsPixel(working, s, makeToneCurveFrame(s, table));
}

} // namespace Vexa
