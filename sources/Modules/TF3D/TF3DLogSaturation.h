#pragma once
// Log saturation l = g(s): a logarithmic curve on [0, kLogSatUpperBreak] continued below 0 and
// above the break by straight lines with the curve's value and slope, so every saturation has
// one log saturation and back.

#include <cuda_runtime.h>

#include "TF3DScalar.h"

namespace Vexa::tf3d {

constexpr float kLogSatGain = 20.0f;            // l = ln(1 + 20 s) / ln 21
constexpr float kLog2Of21 = 4.39231742f;
constexpr float kLogSatUpperBreak = 0.99686f;   // s where the upper line takes over
constexpr float kLogSatUpperBreakLog = 0.9990163f; // g(kLogSatUpperBreak)
constexpr float kLogSatLowerSlope = 6.569175f;  // slope at s = 0
constexpr float kLogSatUpperSlope = 0.31375614f;
constexpr float kLogSatUpperIntercept = 0.6862453f;

// Each piece is evaluated and one picked, without branches, so that kernels run the curves
// across pixels at once.
__host__ __device__ __forceinline__ float logSaturation(float s)
{
    const float lower = kLogSatLowerSlope * s;
    const float upper = kLogSatUpperSlope * s + kLogSatUpperIntercept;
    const float curve = fastLog2(1.0f + kLogSatGain * s) / kLog2Of21;
    return s < 0.0f ? lower : (s > kLogSatUpperBreak ? upper : curve);
}

// The upper line is inverted exactly, so that saturations near the cube edge survive the
// round trip through the log domain unchanged.
__host__ __device__ __forceinline__ float inverseLogSaturation(float l)
{
    const float lower = l / kLogSatLowerSlope;
    const float upper = (l - kLogSatUpperIntercept) / kLogSatUpperSlope;
    const float curve = (exp2Lanes(l * kLog2Of21) - 1.0f) / kLogSatGain;
    return l < 0.0f ? lower : (l > kLogSatUpperBreakLog ? upper : curve);
}

} // namespace Vexa::tf3d
