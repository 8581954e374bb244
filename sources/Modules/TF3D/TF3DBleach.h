#pragma once
// Bleach: desaturates bright, saturated colours of a summit and lightens them in proportion to
// the saturation they lose, less so for colours that are already very bright.

#include <cuda_runtime.h>

#include "TF3DScalar.h"
#include "TF3DSettings.h"
#include "TF3DSpherical.h"

namespace Vexa::tf3d {

// Luminance of each summit's pure colour (AP1 weights), in summit order; the brightness
// threshold scales with its square root.
__host__ __device__ __forceinline__ float summitLuminance(int summit)
{
    switch (summit) {
    case kSummitRed: return 0.27222872f;
    case kSummitGreen: return 0.67408174f;
    case kSummitBlue: return 0.053689517f;
    case kSummitCyan: return 0.32591823f;
    case kSummitMagenta: return 0.94631046f;
    default: return 0.7277713f; // yellow
    }
}

constexpr float kBleachBrightEnd = 0.7f;
constexpr float kBleachChromaEnd = 0.15f;
constexpr float kBleachBrightSlope = 2.0f * 1.5000002f;
constexpr float kBleachChromaSlope = 2.0f * 4.0000005f;
constexpr float kBleachLiftSlope = 2.0f * 0.42857146f;
constexpr float kBleachLiftExponent = 0.55f;
constexpr float kBleachBrightRoof = 1.15f;
constexpr float kBleachRoofSlope = 1.4f;

// Logistic ramp over [0, 1] with the given slope, normalised to run from 0 to 1.
__host__ __device__ __forceinline__ float normalisedRamp(float x, float slope)
{
    const float low = sigmoid(-0.5f * slope);
    return (sigmoid(slope * (x - 0.5f)) - low) / (sigmoid(0.5f * slope) - low);
}

__host__ __device__ __forceinline__ void bleachSummit(Spherical& sp, const SummitSettings& summit, float weight, int summitIndex)
{
    const float amount = clamp01(weight * summit.bleach);
    const float chromaThreshold = summit.bleachChromaThreshold;
    const float brightThreshold = summit.bleachBrightThreshold * sqrtf(summitLuminance(summitIndex));
    if (!(amount > 0.0f) || !(sp.n >= brightThreshold))
        return;
    const float b = clamp01((sp.n - brightThreshold) / (kBleachBrightEnd - brightThreshold));
    const float c = clamp01((sp.s - chromaThreshold) / (kBleachChromaEnd - chromaThreshold));
    const float k = amount * normalisedRamp(b, kBleachBrightSlope) * normalisedRamp(c, kBleachChromaSlope);
    const float bleached = sp.s * (1.0f - k);
    const float lost = spow(sp.s - bleached, kBleachLiftExponent);
    const float lift = normalisedRamp(lost, kBleachLiftSlope);
    // 0 up to n = 0.15, −1 from n = 1.15: the brightest colours are not lightened further.
    const float roof = (sigmoid(kBleachRoofSlope * (clamp01(kBleachBrightRoof - sp.n) - 1.0f)) - 0.5f) /
                       (sigmoid(kBleachRoofSlope) - 0.5f);
    sp.n *= 1.0f + lift * k * (1.0f + roof);
    sp.s = bleached;
}

} // namespace Vexa::tf3d
