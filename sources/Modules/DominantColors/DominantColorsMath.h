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

#include <type_traits>
#include <utility>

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

// 0 at u = 0, 1 at u = 1, clamped outside. Like every per-pixel rule of the section it is
// branch-free: each side is computed and one selected, so that kernels run it across pixels.
__host__ __device__ __forceinline__ float protectionRamp(float u)
{
    const float sigmoid = 1.0f / (1.0f + fastExp(-kProtectionSteepness * (2.0f * u - 1.0f)));
    const float ramp = clampf(0.5f + 0.5f * (sigmoid - 0.5f) / (kProtectionSigmoidEdge - 0.5f), 0.0f, 1.0f);
    return u <= 0.0f ? 0.0f : (u >= 1.0f ? 1.0f : ramp);
}

// How far a negative low offset moves the shadows' protection ramp up.
__host__ __device__ __forceinline__ float shadowProtectionShift(float lowOffset)
{
    return spow(kLowOffsetProtectionScale * lowOffset, kLowOffsetProtectionPower);
}

// The protection ramps' inputs: the shadows' ramp rises towards black, the highlights' towards
// white.
__host__ __device__ __forceinline__ float shadowProtectionInput(float c, float neutral, float shift)
{
    return neutral - c - shift - kDominantMidGrey;
}

__host__ __device__ __forceinline__ float highlightProtectionInput(float c, float neutral, float rolloffOffset)
{
    return neutral + c - (rolloffOffset / 2.0f + 0.5f) - kDominantMidGrey;
}

// With a non-negative low offset the shadows are never protected; a negative one protects the
// deepest values progressively, so tinted blacks do not spread into true black. `shift` is
// shadowProtectionShift(lowOffset).
__host__ __device__ __forceinline__ float shadowProtection(float c, float neutral, float lowOffset, float shift)
{
    const float protection = protectionRamp(shadowProtectionInput(c, neutral, shift));
    return lowOffset >= 0.0f ? 0.0f : protection;
}

__host__ __device__ __forceinline__ float highlightProtection(float c, float neutral, float rolloffOffset)
{
    return protectionRamp(highlightProtectionInput(c, neutral, rolloffOffset));
}

// One channel's share of a stage, decided on the stage's input and reused by both blend
// applications: c <- c + beta * keep * ((c + shift) * gain - shift - c).
struct ChannelTint {
    float gain;
    float keep;  // 1 - protection
    float shift; // the shadows' positive low offset, which lets tinted values lift off black
};

// A gain of 1 leaves the channel as it is: the general form would turn an infinite value into
// NaN (inf - inf).
__host__ __device__ __forceinline__ float applyChannelTint(float c, const ChannelTint& tint, float beta)
{
    const float tinted = c + beta * tint.keep * ((c + tint.shift) * tint.gain - tint.shift - c);
    return tint.gain == 1.0f ? c : tinted;
}

struct PixelTint {
    ChannelTint channel[3];
};

__host__ __device__ __forceinline__ float3 applyPixelTint(float3 v, const PixelTint& tint, float beta)
{
    return make_float3(applyChannelTint(v.x, tint.channel[0], beta), applyChannelTint(v.y, tint.channel[1], beta),
                       applyChannelTint(v.z, tint.channel[2], beta));
}

// Hue colours, strengths and range edges of one render, found once for all its pixels.
struct ToneCurveFrame {
    float neutral;
    float low;  // L: top of the shadows range
    float high; // H: bottom of the highlights range
    float lowProtectionShift; // shadowProtectionShift(lowOffset) when the offset is negative
    float lowStrength;        // the shadows' saturation, 0 when they are off, times 1 - lowOffset
    float highStrength;       // the highlights' saturation, 0 when they are off
    float medStrength;        // the midtones' saturation scaled by mid grey / neutral point
    // The mask's switches as numbers, 1 on and 0 off, which kernels select on per pixel.
    float maskInverted;
    float maskShown;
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
                          (s.lowEnabled ? s.lowSat : 0.0f) * (1.0f - s.lowOffset),
                          s.highEnabled ? s.highSat : 0.0f,
                          s.medSat * (kDominantMidGrey / n),
                          s.invertSatBlend ? 1.0f : 0.0f,
                          s.visualizeSatBlend ? 1.0f : 0.0f,
                          pureHueColour(s.lowHue),
                          pureHueColour(s.medHue),
                          pureHueColour(s.highHue),
                          pureHueColour(s.globalTintHue),
                          table};
}

// Shadows (c <= L) and highlights (c >= H); the neutral zone between them is left alone (gain
// 1). NaN falls on the highlights side, samples no strength and passes through. A side without
// strength samples none either: its gain is 1. A value lies on one side only, so the side's
// inputs are chosen first and the spline, the tint and the protection evaluated once.
__host__ __device__ __forceinline__ ChannelTint shadowHighlightTint(float c, int k, const DominantColorsSettings& s,
                                                                    const ToneCurveFrame& f)
{
    const float o = s.lowOffset;
    const float oPlus = clampf(o, 0.0f, 1.0f);
    const bool shadows = c <= f.low;
    // Position in the side's range: (c + o+) / (o+ + L) in the shadows, 1 - (c - H) / (1 - H)
    // in the highlights.
    const float ratio = (shadows ? c + oPlus : c - f.high) / (shadows ? oPlus + f.low : 1.0f - f.high);
    const float t = shadows ? ratio : 1.0f - ratio;
    const float sat = (shadows ? f.lowStrength : f.highStrength) * splineStrength(f.table, t, k);
    const float value = shadows ? (c + o) / (o + 1.0f) : c;
    const float gain = tintGain(select3(shadows, f.lowHue, f.highHue), k, sat, value,
                                shadows ? s.lowSubtractive : s.highSubtractive);
    const float protection = protectionRamp(shadows ? shadowProtectionInput(c, f.neutral, f.lowProtectionShift)
                                                    : highlightProtectionInput(c, f.neutral, s.highRolloffOffset));
    const float keep = 1.0f - (shadows && o >= 0.0f ? 0.0f : protection);
    return ChannelTint{c < f.high && !shadows ? 1.0f : gain, keep, shadows ? oPlus : 0.0f};
}

// Midtones: the bell centred on the neutral point, its range narrowed by the neutral extent.
__host__ __device__ __forceinline__ ChannelTint midtoneTint(float c, int k, const DominantColorsSettings& s,
                                                            const ToneCurveFrame& f)
{
    const float base = s.medNeutralExtent * f.neutral;
    const float t = (c - base) / (2.0f * (f.neutral - base));
    const float gain = tintGain(f.medHue, k, f.medStrength * splineStrength(f.table, t, k), c, s.medSubtractive);
    return ChannelTint{t >= 0.0f && t <= 1.0f ? gain : 1.0f, 1.0f, 0.0f};
}

// How much of the global tint a working value receives: fading in above black and out above
// the white, each edge moved by its offset. A value lies on one side of the neutral point, so
// the side's fade is chosen first and evaluated once.
__host__ __device__ __forceinline__ float globalTintRange(float c, const DominantColorsSettings& s, float neutral)
{
    const float lowEdge = s.globalLowOffset * neutral;
    const float lowStart = maxNumber(kGlobalLowFadeStart - lowEdge, 0.0f);
    const float lowEnd = kGlobalLowFadeEnd - lowEdge;
    const float highStart = s.globalHighOffset + neutral + 1.0f;
    const bool below = c < neutral;
    const float fade = smoothstep(clampf((below ? c - lowStart : c - highStart) /
                                             (below ? lowEnd - lowStart : kGlobalHighFadeLength),
                                         0.0f, 1.0f));
    return below ? fade : 1.0f - fade;
}

__host__ __device__ __forceinline__ float globalTintGain(float c, int k, const DominantColorsSettings& s,
                                                         const ToneCurveFrame& f)
{
    return tintGain(f.globalHue, k, s.globalTintSat, globalTintRange(c, s, f.neutral), 0.0f);
}

// The global tint scales linear light, once per part of the blend. Decoding the first part's
// encoded result would give back its linear value (capped as the decode caps it), so both parts
// share one decode and one encode. A gain of exactly 1 keeps the value: their round trip is not
// exact.
__host__ __device__ __forceinline__ float applyGlobalTint(float c, float gain, BlendAboveOne beta)
{
    const float linear = acescctToLinear(c);
    const float once = linear + beta.first * (linear * gain - linear);
    const float capped = once > kLinearCap ? kLinearCap : once;
    const float twice = capped + beta.second * (capped * gain - capped);
    const float encoded = linearToAcescct(beta.second > 0.0f ? twice : once);
    return gain == 1.0f ? c : encoded;
}

template <class ChannelRule>
__host__ __device__ __forceinline__ PixelTint pixelTintOf(float3 v, ChannelRule rule)
{
    return PixelTint{{rule(v.x, 0), rule(v.y, 1), rule(v.z, 2)}};
}

// Every stage is decided on its own input and applied once per part of the blend.
__host__ __device__ __forceinline__ float3 applyTintStage(float3 v, const PixelTint& tint, BlendAboveOne beta)
{
    const float3 once = applyPixelTint(v, tint, beta.first);
    return select3(beta.second > 0.0f, applyPixelTint(once, tint, beta.second), once);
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

// Whether the section changes anything in a render with this frame. Without a usable spline
// table the section is off: the pixel passes through unchanged. Kernels instantiated with the
// section call toneCurvesSection, with no test left per pixel.
__host__ __device__ __forceinline__ bool toneCurvesSectionActive(const DominantColorsSettings& s, const ToneCurveFrame& f)
{
    return s.enabled && toneCurvesAct(s) && splineTableUsable(f.table);
}

// The section's stages that can change a pixel in a render, as a set of these bits. A stage
// left out would give every channel a gain of exactly 1 and so return its input unchanged.
constexpr int kShadowHighlightStage = 1;
constexpr int kMidtoneStage = 2;
constexpr int kGlobalTintStage = 4;
constexpr int kToneCurveStageSets = 8;

__host__ __device__ __forceinline__ int toneCurveStages(const DominantColorsSettings& s, const ToneCurveFrame& f)
{
    return (f.lowStrength != 0.0f || f.highStrength != 0.0f ? kShadowHighlightStage : 0) |
           (s.medEnabled && s.medSat != 0.0f ? kMidtoneStage : 0) |
           (s.globalTintEnabled && s.globalTintSat != 0.0f ? kGlobalTintStage : 0);
}

// Calls run(std::integral_constant<int, stages>()) for a set of stages found at run time.
template <class Run, int... Sets>
__host__ __device__ __forceinline__ void withToneCurveStageSet(int stages, Run&& run,
                                                              std::integer_sequence<int, Sets...>)
{
    (void)((stages == Sets ? (run(std::integral_constant<int, Sets>()), true) : false) || ...);
}

template <class Run>
__host__ __device__ __forceinline__ void withToneCurveStages(int stages, Run&& run)
{
    withToneCurveStageSet(stages, run, std::make_integer_sequence<int, kToneCurveStageSets>());
}

// The colour tone curves section of the 1D stage, with the frame made once for the whole
// render by makeToneCurveFrame (a kernel gets it as a launch argument) and its stages fixed per
// render (toneCurveStages): per pixel it runs straight through, every remaining choice a
// selection of numbers, so that kernels run it across pixels.
template <int Stages>
__host__ __device__ __forceinline__ float3 toneCurvesSection(float3 working, const DominantColorsSettings& s,
                                                             const ToneCurveFrame& f)
{
    const float mask = saturationMaskOf(working, s.sat_blend, f.maskInverted);
    const BlendAboveOne beta = splitBlendAboveOne(maskedBlend(mask, s.global_blend));

    float3 v = working;
    if constexpr ((Stages & kShadowHighlightStage) != 0)
        v = applyTintStage(v, pixelTintOf(v, [&](float c, int k) { return shadowHighlightTint(c, k, s, f); }), beta);
    if constexpr ((Stages & kMidtoneStage) != 0)
        v = applyTintStage(v, pixelTintOf(v, [&](float c, int k) { return midtoneTint(c, k, s, f); }), beta);
    if constexpr ((Stages & kGlobalTintStage) != 0)
        v = globalTintStage(v, s, f, beta);
    return select3(f.maskShown > 0.0f, showMask(v, mask, kDominantMidGrey), v);
}

__host__ __device__ __forceinline__ float3 dominantColorsPixel(float3 working, const DominantColorsSettings& s,
                                                               const ToneCurveFrame& f)
{
    if (!toneCurvesSectionActive(s, f))
        return working;
    float3 result = working;
    withToneCurveStages(toneCurveStages(s, f), [&](auto stages) {
        result = toneCurvesSection<decltype(stages)::value>(working, s, f);
    });
    return result;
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
