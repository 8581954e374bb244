#pragma once
// How strongly a hue belongs to each summit. The sharp weight is a steep power curve that
// reaches zero just past the neighbouring summit; the soft weight is a flatter logistic
// window. Yellow has a narrower window and only the soft weight, which stands in for its sharp
// weight wherever a control asks for one.

#include <cuda_runtime.h>

#include "TF3DScalar.h"
#include "TF3DSettings.h"

namespace Vexa::tf3d {

// Hue centre and window width of each summit, in summit order.
__host__ __device__ __forceinline__ float summitHueCentre(int summit)
{
    switch (summit) {
    case kSummitRed: return 0.0f;
    case kSummitGreen: return 0.333f;
    case kSummitBlue: return 0.666f;
    case kSummitCyan: return 0.4999f;
    case kSummitMagenta: return 0.8333f;
    default: return 0.1666f; // yellow
    }
}

constexpr float kSummitHueWidth = 0.1666f;
constexpr float kYellowHueWidth = 0.1466f;

__host__ __device__ __forceinline__ float summitHueWidth(int summit)
{
    return summit == kSummitYellow ? kYellowHueWidth : kSummitHueWidth;
}

// 1 at the summit's centre, about 1 at the neighbouring summit.
__host__ __device__ __forceinline__ float summitHueDistance(float h, int summit)
{
    return hueDistance(h, summitHueCentre(summit)) / summitHueWidth(summit);
}

constexpr float kSharpExponent = 0.52f;
constexpr float kSharpKnee = 0.75f; // power curve up to here, Hermite tail beyond
constexpr float kSharpEnd = 1.1f;
constexpr float kSoftEnd = 1.1f;
constexpr float kSoftCentre = 1.01f;
constexpr float kSoftSlope = 2.6f;

__host__ __device__ __forceinline__ float sharpWeight(float d)
{
    if (d <= kSharpKnee)
        return clamp01(powPositive(1.0f - d, kSharpExponent));
    if (d >= kSharpEnd)
        return 0.0f;
    // Cubic Hermite from the power curve's value and slope at the knee to (kSharpEnd, 0, 0).
    const float span = kSharpEnd - kSharpKnee;
    const float u = (d - kSharpKnee) / span;
    const float kneeValue = powPositive(1.0f - kSharpKnee, kSharpExponent);
    const float kneeSlope = -kSharpExponent * powPositive(1.0f - kSharpKnee, kSharpExponent - 1.0f);
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    return clamp01(fmaxf(0.0f, kneeValue * h00 + kneeSlope * span * h10));
}

// (1 + e^((d − 1.01)·2.6))^−5; the integer power is multiplied out.
__host__ __device__ __forceinline__ float softLogistic(float d)
{
    const float base = 1.0f + expViaExp2((d - kSoftCentre) * kSoftSlope);
    const float squared = base * base;
    return 1.0f / (squared * squared * base);
}

__host__ __device__ __forceinline__ float softWeight(float d)
{
    // Past the end the curve is below its end value and clamps to 0; most hues are that far
    // from four of the six summits.
    if (d >= kSoftEnd)
        return 0.0f;
    const float atEnd = softLogistic(kSoftEnd);
    return clamp01((softLogistic(d) - atEnd) / (softLogistic(0.0f) - atEnd));
}

// Weights of every summit at one hue, in summit order. `sharp` holds yellow's soft weight.
struct SummitWeights {
    float sharp[kSummitCount];
    float soft[kSummitCount];
};

__host__ __device__ __forceinline__ float summitSoftWeight(float h, int summit)
{
    return softWeight(summitHueDistance(h, summit));
}

__host__ __device__ __forceinline__ void setSummitWeights(SummitWeights& w, float h, int summit)
{
    const float d = summitHueDistance(h, summit);
    w.soft[summit] = softWeight(d);
    w.sharp[summit] = summit == kSummitYellow ? w.soft[summit] : sharpWeight(d);
}

__host__ __device__ __forceinline__ SummitWeights summitWeights(float h)
{
    SummitWeights w;
    for (int i = 0; i < kSummitCount; ++i)
        setSummitWeights(w, h, i);
    return w;
}

// Whether any weighted control of the main stage moves colours of this summit. The hue shifts
// of the summits after red weigh the shifted hue themselves and are not counted here.
__host__ __device__ __forceinline__ bool summitNeedsWeights(const SummitSettings& s, int summit)
{
    return s.enabled && (s.deltaSat != 0.0f || s.colorBoost != 1.0f || s.colorDensity != 0.0f || s.lowSat != 0.0f ||
                         s.bleach != 0.0f || (summit == kSummitRed && s.deltaHue != 0.0f));
}

// The weights the main stage uses: those of summits whose controls all sit at their neutral
// values are left at 0, which gives the same result as their true weight (every use multiplies
// a neutral control) and saves most of the cost of a lightly graded look.
__host__ __device__ __forceinline__ SummitWeights summitWeightsFor(float h, const TF3DSettings& st)
{
    SummitWeights w;
    for (int i = 0; i < kSummitCount; ++i) {
        if (summitNeedsWeights(st.summits[i], i)) {
            setSummitWeights(w, h, i);
        } else {
            w.soft[i] = 0.0f;
            w.sharp[i] = 0.0f;
        }
    }
    return w;
}

} // namespace Vexa::tf3d
