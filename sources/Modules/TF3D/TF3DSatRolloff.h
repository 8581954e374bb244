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

// One summit's curve, from its threshold and roll-off amount (log saturations).
struct RolloffCurve {
    float threshold;
    float target;
    float knee;
    // Thresholds within a thousandth of the top leave no room for the curve (its pole would
    // fall just above the threshold and give infinite saturations); such curves clip at the
    // target instead. Where each form starts: the threshold for the curve's form, infinity
    // for the other, so that a pixel picks its form by comparisons of its own value.
    float bendsAbove;
    float clipsAbove;
};

__host__ __device__ __forceinline__ RolloffCurve rolloffCurve(float threshold, float rolloff)
{
    float target = threshold + (1.0f - rolloff) * (1.0f - threshold);
    if (target == threshold)
        target = threshold + kRolloffMinimumSpan;
    const float q = (target - threshold) / (kRolloffCeiling - threshold);
    const float knee = (kRolloffCeiling - threshold) / (1.0f / q - target);
    const bool bends = knee > 0.0f;
    return RolloffCurve{threshold, target, knee, bends ? threshold : INFINITY, bends ? INFINITY : threshold};
}

// The rational bend, for curves that do not clip.
__host__ __device__ __forceinline__ float bentLogSaturation(float l, const RolloffCurve& c)
{
    const float x = l - c.threshold;
    return c.threshold + x / (1.0f + x / c.knee);
}

__host__ __device__ __forceinline__ float clippedLogSaturation(float l, const RolloffCurve& c)
{
    // A NaN l gives the target; the NaN test is on the target, the same for every pixel.
    return minNumber(l, c.target);
}

// The curve for one summit, for l above its threshold; both are log saturations.
__host__ __device__ __forceinline__ float rolledOffLogSaturation(float l, float threshold, float rolloff)
{
    const RolloffCurve c = rolloffCurve(threshold, rolloff);
    return c.knee > 0.0f ? bentLogSaturation(l, c) : clippedLogSaturation(l, c);
}

// A hue in [0, 1) lies inside at most three summits' windows (neighbouring windows overlap by a
// hair at their edges; every float hue was checked), and outside its window a summit's weight
// is exactly 0, whose power is 0. So only the non-zero weights are raised to
// kRolloffWeightExponent, in the loop order of the summits: the same powers of the same
// weights, for half the powers. No branch on the hue, so kernels run it across pixels at once.
struct RaisedHueWeights {
    float first, second, third;

    // The raised weight of the next summit in loop order, from its weight; `ranked` counts the
    // non-zero weights met so far (0 before the first summit).
    __host__ __device__ __forceinline__ float of(float weight, float& ranked) const
    {
        const float own = ranked == 0.0f ? first : (ranked == 1.0f ? second : third);
        const bool inWindow = weight != 0.0f;
        ranked += inWindow ? 1.0f : 0.0f;
        return inWindow ? own : 0.0f;
    }
};

__host__ __device__ __forceinline__ RaisedHueWeights raisedHueWeights(float h)
{
    float first = 0.0f, second = 0.0f, third = 0.0f;
    float found = 0.0f;
    forEachSummitInLoopOrder([&](int summit) {
        // A slot takes every weight while it is the next to fill: zeros until its own.
        const float w = rolloffHueWeight(h, summit);
        first = found == 0.0f ? w : first;
        second = found == 1.0f ? w : second;
        third = found == 2.0f ? w : third;
        found += w != 0.0f ? 1.0f : 0.0f;
    });
    return RaisedHueWeights{spow(first, kRolloffWeightExponent), spow(second, kRolloffWeightExponent),
                            spow(third, kRolloffWeightExponent)};
}

// One summit's share of the roll-off at one hue: its raised hue weight and its curve.
struct RolloffStep {
    float weight;
    RolloffCurve curve;
};

// A summit that is off takes the weight 0, which leaves every value rolledOffStep is given as it
// is (see rolledOffLogSaturationAt). The weight is multiplied by 1 or 0 rather than picked: a
// choice made on a setting's boolean is one that vectorisers refuse.
__host__ __device__ __forceinline__ RolloffStep rolloffStep(const SummitSettings& s, float weight)
{
    return RolloffStep{weight * static_cast<float>(s.enabled), rolloffCurve(s.satRolloffThreshold, s.satRolloff)};
}

__host__ __device__ __forceinline__ RolloffStep pickStep(bool first, const RolloffStep& a, const RolloffStep& b)
{
    const RolloffCurve& p = a.curve;
    const RolloffCurve& q = b.curve;
    return RolloffStep{first ? a.weight : b.weight,
                       RolloffCurve{first ? p.threshold : q.threshold, first ? p.target : q.target,
                                    first ? p.knee : q.knee, first ? p.bendsAbove : q.bendsAbove,
                                    first ? p.clipsAbove : q.clipsAbove}};
}

// Log saturation l after one summit's curve, kept only where it applies and weighed in. Whether a
// curve clips is the same for every pixel; it enters as the curve's starting points, so the
// choice stays a comparison of the pixel's own value, which vectorisers can follow.
__host__ __device__ __forceinline__ float rolledOffStep(float l, const RolloffStep& step)
{
    const RolloffCurve& c = step.curve;
    const bool bends = l > c.bendsAbove;
    const bool clips = l > c.clipsAbove;
    const float curved = bends ? bentLogSaturation(l, c) : clippedLogSaturation(l, c);
    const float moved = l + step.weight * (curved - l);
    return bends | clips ? moved : l;
}

// The summits' curves in their loop order, on the log saturation l of a colour of hue h. A step
// of weight 0 leaves a finite l exactly as it is (l + 0·(curved − l), with curved finite), and
// NaN too (it lies above no threshold); only +∞ and −0 could change, and no colour's log
// saturation is either (logSaturation of a saturation in [+0, π·kSaturationScale], then moved by
// finite steps). So a summit that is off is a step of weight 0, and only the summits on whose
// window the hue lies need a step, in loop order: red, green and blue come first, and a hue lies
// in the windows of at most two of them, in order (red and green, or green and blue, only where
// their windows meet); yellow, cyan and magenta follow, and their windows do not meet. Three
// steps, each picking its summit's weight and curve, run one after another instead of six.
__host__ __device__ __forceinline__ float rolledOffLogSaturationAt(float l, float h, const TF3DSettings& st)
{
    const RaisedHueWeights raised = raisedHueWeights(h);
    float ranked = 0.0f;
    // In loop order: each summit's raised weight depends on the ones before it.
    const auto step = [&](int summit) {
        return rolloffStep(st.summits[summit], raised.of(rolloffHueWeight(h, summit), ranked));
    };
    const RolloffStep red = step(kSummitRed);
    const RolloffStep green = step(kSummitGreen);
    const RolloffStep blue = step(kSummitBlue);
    const RolloffStep yellow = step(kSummitYellow);
    const RolloffStep cyan = step(kSummitCyan);
    const RolloffStep magenta = step(kSummitMagenta);
    // The second of red, green and blue: green after red, blue after green, else none (weight
    // 0). Each choice is a comparison of a weight where it is made (kept as a boolean, the
    // conjunction of two of them is a choice between booleans, which vectorisers refuse).
    RolloffStep second = pickStep(red.weight != 0.0f, green, blue);
    second.weight = green.weight != 0.0f ? second.weight : 0.0f;
    l = rolledOffStep(l, pickStep(red.weight != 0.0f, red, pickStep(green.weight != 0.0f, green, blue)));
    l = rolledOffStep(l, second);
    return rolledOffStep(l, pickStep(yellow.weight != 0.0f, yellow, pickStep(cyan.weight != 0.0f, cyan, magenta)));
}

// The roll-off of a switched-on block. The round trip is made for every colour and kept only
// where the saturation moved: no branch on the colour, so kernels run it across pixels at once.
__host__ __device__ __forceinline__ float3 switchedOnSaturationRolloff(float3 rgb, const TF3DSettings& st)
{
    const Spherical sp = rgbToSpherical(rgb);
    const float original = logSaturation(sp.s);
    const float l = rolledOffLogSaturationAt(original, sp.h, st);
    const float s = maxNumber(inverseLogSaturation(l), 0.0f);
    // The hue came from hueOfDirection, in [0, 1).
    const float3 rolled = sphericalAtAngleToRgb(sp.n, s, wrapTurnAngle(kTwoPi * sp.h));
    // Colours no summit touched keep their values, free of the round trip's rounding.
    return select3(l == original, rgb, rolled);
}

__host__ __device__ __forceinline__ float3 saturationRolloff(float3 rgb, const TF3DSettings& st)
{
    return isSwitchedOn(st.enabled) ? switchedOnSaturationRolloff(rgb, st) : rgb;
}

__host__ __device__ __forceinline__ float4 saturationRolloffPixel(float4 px, const TF3DSettings& st)
{
    const float3 out = saturationRolloff(make_float3(px.x, px.y, px.z), st);
    return make_float4(out.x, out.y, out.z, px.w);
}

} // namespace Vexa::tf3d
