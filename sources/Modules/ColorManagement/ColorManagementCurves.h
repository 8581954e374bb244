#pragma once
// Camera log encodings: code value <-> linear light, one pair per "i/o colorspace" option.
// Each rule is the vendor's published curve with its published constants. A rule evaluates its
// log segment for every value and then selects (so the stand-in can run a pixel's channels as
// vector lanes); that may take a logarithm of a negative number on the side it does not select,
// while the selected side is always finite for finite input, so that NaN never escapes.

#include "ColorManagementSettings.h"
#include "../Common/ColorMath.h"

namespace Vexa {

// The ACEScct and DaVinci Intermediate decodes overflow for large code values; the cap keeps
// the result finite.
constexpr float kLinearCap = 3.40282347e+38f;

// The value a log segment takes its logarithm of: the value itself where the segment is
// selected (at or above its break), the break elsewhere. The segment is evaluated for every
// value and then selected; this keeps the logarithm's argument in its domain where the segment
// is not used (a vectorised logarithm of zero or a negative number drops to a slow path).
__host__ __device__ __forceinline__ float logDomain(float y, float linearBreak)
{
    return maxNumber(y, linearBreak);
}

// ACEScct (ACES AP1 working encoding).
constexpr float kAcescctLinearBreak = 0.0078125f;
constexpr float kAcescctCodeBreak = 0.155251142f;
constexpr float kAcescctA = 10.5402377f;
constexpr float kAcescctB = 0.0729055342f;

__host__ __device__ __forceinline__ float acescctToLinear(float x)
{
    const float logSegment = minBound(exp2Lanes(17.52f * x - 9.72f), kLinearCap);
    return x > kAcescctCodeBreak ? logSegment : (x - kAcescctB) / kAcescctA;
}
__host__ __device__ __forceinline__ float linearToAcescct(float y)
{
    const float logSegment = (fastLog2(logDomain(y, kAcescctLinearBreak)) + 9.72f) / 17.52f;
    return y > kAcescctLinearBreak ? logSegment : kAcescctA * y + kAcescctB;
}

// DaVinci Intermediate.
constexpr float kDiLinearBreak = 0.00262409f;
constexpr float kDiCodeBreak = 0.02740668f;
constexpr float kDiOffset = 0.0075f;
constexpr float kDiLogScale = 0.07329248f;
constexpr float kDiLinearSlope = 10.44426855f;

__host__ __device__ __forceinline__ float davinciIntermediateToLinear(float x)
{
    const float logSegment = minBound(exp2Lanes(x / kDiLogScale - 7.0f) - kDiOffset, kLinearCap);
    return x > kDiCodeBreak ? logSegment : x / kDiLinearSlope;
}
__host__ __device__ __forceinline__ float linearToDavinciIntermediate(float y)
{
    const float logSegment = (fastLog2(logDomain(y, kDiLinearBreak) + kDiOffset) + 7.0f) * kDiLogScale;
    return y > kDiLinearBreak ? logSegment : y * kDiLinearSlope;
}

// ARRI LogC3 at exposure index 800.
constexpr float kLogC3LinearBreak = 0.010591f;
constexpr float kLogC3CodeBreak = 0.149657834f;
constexpr float kLogC3A = 5.555556f;
constexpr float kLogC3B = 0.052272f;
constexpr float kLogC3C = 0.24719f;
constexpr float kLogC3D = 0.385537f;
constexpr float kLogC3E = 5.367655f;
constexpr float kLogC3F = 0.092809f;

__host__ __device__ __forceinline__ float arriLogC3ToLinear(float x)
{
    const float logSegment = (fastExp10((x - kLogC3D) / kLogC3C) - kLogC3B) / kLogC3A;
    return x > kLogC3CodeBreak ? logSegment : (x - kLogC3F) / kLogC3E;
}
__host__ __device__ __forceinline__ float linearToArriLogC3(float y)
{
    const float logSegment = kLogC3C * fastLog10(kLogC3A * logDomain(y, kLogC3LinearBreak) + kLogC3B) + kLogC3D;
    return y > kLogC3LinearBreak ? logSegment : kLogC3E * y + kLogC3F;
}

// ARRI LogC4. a = (2^18 - 16) / 117.45, b = (1023 - 95) / 1023, c = 95 / 1023; the linear
// segment's slope s and offset t make it meet the log segment with equal value and slope at
// code value 0: s = 7 ln2 2^(7 - 14c/b) / (a b), t = (2^(6 - 14c/b) - 64) / a.
constexpr float kLogC4A = static_cast<float>(262128.0 / 117.45);
constexpr float kLogC4B = static_cast<float>(928.0 / 1023.0);
constexpr float kLogC4C = static_cast<float>(95.0 / 1023.0);
constexpr float kLogC4S = 0.113597209f;
constexpr float kLogC4T = -0.0180569961f;

__host__ __device__ __forceinline__ float arriLogC4ToLinear(float x)
{
    const float logSegment = (exp2Lanes(14.0f * (x - kLogC4C) / kLogC4B + 6.0f) - 64.0f) / kLogC4A;
    return x > 0.0f ? logSegment : x * kLogC4S + kLogC4T;
}
__host__ __device__ __forceinline__ float linearToArriLogC4(float y)
{
    const float logSegment = ((fastLog2(kLogC4A * logDomain(y, kLogC4T) + 64.0f) - 6.0f) / 14.0f) * kLogC4B + kLogC4C;
    return y > kLogC4T ? logSegment : (y - kLogC4T) / kLogC4S;
}

// RED Log3G10 (the code value 0 sits at linear -0.01).
constexpr float kLog3G10A = 0.224282f;
constexpr float kLog3G10B = 155.975327f;
constexpr float kLog3G10C = 0.01f;
constexpr float kLog3G10G = 15.1927f;

__host__ __device__ __forceinline__ float redLog3G10ToLinear(float x)
{
    const float logSegment = (fastExp10(x / kLog3G10A) - 1.0f) / kLog3G10B - kLog3G10C;
    return x > 0.0f ? logSegment : x / kLog3G10G - kLog3G10C;
}
__host__ __device__ __forceinline__ float linearToRedLog3G10(float y)
{
    const float logSegment = kLog3G10A * fastLog10((logDomain(y, -kLog3G10C) + kLog3G10C) * kLog3G10B + 1.0f);
    return y > -kLog3G10C ? logSegment : (y + kLog3G10C) * kLog3G10G;
}

// Sony S-Log3, written in 10-bit code values as Sony publishes it.
constexpr float kSLog3LinearBreak = 0.01125f;
constexpr float kSLog3CodeBreak = static_cast<float>(171.2102946929 / 1023.0);
constexpr float kSLog3LinearCode = 76.2102946929f;

__host__ __device__ __forceinline__ float sonySLog3ToLinear(float x)
{
    const float logSegment = fastExp10((1023.0f * x - 420.0f) / 261.5f) * 0.19f - 0.01f;
    return x >= kSLog3CodeBreak ? logSegment : (1023.0f * x - 95.0f) * kSLog3LinearBreak / kSLog3LinearCode;
}
__host__ __device__ __forceinline__ float linearToSonySLog3(float y)
{
    const float logSegment = (420.0f + 261.5f * fastLog10((logDomain(y, kSLog3LinearBreak) + 0.01f) / 0.19f)) / 1023.0f;
    return y >= kSLog3LinearBreak ? logSegment : ((y * kSLog3LinearCode / kSLog3LinearBreak) + 95.0f) / 1023.0f;
}

// Panasonic V-Log.
constexpr float kVLogLinearBreak = 0.01f;
constexpr float kVLogCodeBreak = 0.181f;
constexpr float kVLogB = 0.00873f;
constexpr float kVLogC = 0.241514f;
constexpr float kVLogD = 0.598206f;

__host__ __device__ __forceinline__ float panasonicVLogToLinear(float x)
{
    const float logSegment = fastExp10((x - kVLogD) / kVLogC) - kVLogB;
    return x >= kVLogCodeBreak ? logSegment : (x - 0.125f) / 5.6f;
}
__host__ __device__ __forceinline__ float linearToPanasonicVLog(float y)
{
    const float logSegment = kVLogC * fastLog10(logDomain(y, kVLogLinearBreak) + kVLogB) + kVLogD;
    return y >= kVLogLinearBreak ? logSegment : 5.6f * y + 0.125f;
}

// Blackmagic Design Film Generation 5.
constexpr float kBmdFilmLinearBreak = 0.005f;
constexpr float kBmdFilmCodeBreak = 0.133883774f;
constexpr float kBmdFilmA = 0.08692876065f;
constexpr float kBmdFilmB = 0.005494072432f;
constexpr float kBmdFilmC = 0.5300133392f;
constexpr float kBmdFilmD = 8.283605932f;
constexpr float kBmdFilmE = 0.09246575342f;

__host__ __device__ __forceinline__ float blackmagicFilmGen5ToLinear(float x)
{
    const float logSegment = fastExp((x - kBmdFilmC) / kBmdFilmA) - kBmdFilmB;
    return x >= kBmdFilmCodeBreak ? logSegment : (x - kBmdFilmE) / kBmdFilmD;
}
__host__ __device__ __forceinline__ float linearToBlackmagicFilmGen5(float y)
{
    const float logSegment = kBmdFilmA * fastLog(logDomain(y, kBmdFilmLinearBreak) + kBmdFilmB) + kBmdFilmC;
    return y >= kBmdFilmLinearBreak ? logSegment : kBmdFilmD * y + kBmdFilmE;
}

// Curve of an option index. An index outside the list behaves as the working encoding, the
// same on the way in and out, so a bad value can never make the two stages disagree.
__host__ __device__ __forceinline__ float cameraCodeToLinear(int32_t choice, float x)
{
    switch (choice) {
    case kCmsDavinciIntermediateDwg: return davinciIntermediateToLinear(x);
    case kCmsArriLogC3Awg3: return arriLogC3ToLinear(x);
    case kCmsArriLogC4Awg4: return arriLogC4ToLinear(x);
    case kCmsRedLog3G10Rwg: return redLog3G10ToLinear(x);
    case kCmsSonySLog3SGamut3Cine: return sonySLog3ToLinear(x);
    case kCmsPanasonicVLogVGamut: return panasonicVLogToLinear(x);
    case kCmsBlackmagicFilmGen5Bmwg: return blackmagicFilmGen5ToLinear(x);
    default: return acescctToLinear(x);
    }
}

__host__ __device__ __forceinline__ float linearToCameraCode(int32_t choice, float y)
{
    switch (choice) {
    case kCmsDavinciIntermediateDwg: return linearToDavinciIntermediate(y);
    case kCmsArriLogC3Awg3: return linearToArriLogC3(y);
    case kCmsArriLogC4Awg4: return linearToArriLogC4(y);
    case kCmsRedLog3G10Rwg: return linearToRedLog3G10(y);
    case kCmsSonySLog3SGamut3Cine: return linearToSonySLog3(y);
    case kCmsPanasonicVLogVGamut: return linearToPanasonicVLog(y);
    case kCmsBlackmagicFilmGen5Bmwg: return linearToBlackmagicFilmGen5(y);
    default: return linearToAcescct(y);
    }
}

// A pixel's channels: the option's curve is picked once, and the three values go through it as
// lanes (vectorised on the CUDA stand-in).
__host__ __device__ __forceinline__ float3 acescctToLinear(float3 v)
{
    return eachChannel(v, [](float x) { return acescctToLinear(x); });
}
__host__ __device__ __forceinline__ float3 linearToAcescct(float3 v)
{
    return eachChannel(v, [](float y) { return linearToAcescct(y); });
}
__host__ __device__ __forceinline__ float3 cameraCodeToLinear(int32_t choice, float3 v)
{
    switch (choice) {
    case kCmsDavinciIntermediateDwg: return eachChannel(v, [](float x) { return davinciIntermediateToLinear(x); });
    case kCmsArriLogC3Awg3: return eachChannel(v, [](float x) { return arriLogC3ToLinear(x); });
    case kCmsArriLogC4Awg4: return eachChannel(v, [](float x) { return arriLogC4ToLinear(x); });
    case kCmsRedLog3G10Rwg: return eachChannel(v, [](float x) { return redLog3G10ToLinear(x); });
    case kCmsSonySLog3SGamut3Cine: return eachChannel(v, [](float x) { return sonySLog3ToLinear(x); });
    case kCmsPanasonicVLogVGamut: return eachChannel(v, [](float x) { return panasonicVLogToLinear(x); });
    case kCmsBlackmagicFilmGen5Bmwg: return eachChannel(v, [](float x) { return blackmagicFilmGen5ToLinear(x); });
    default: return acescctToLinear(v);
    }
}
__host__ __device__ __forceinline__ float3 linearToCameraCode(int32_t choice, float3 v)
{
    switch (choice) {
    case kCmsDavinciIntermediateDwg: return eachChannel(v, [](float y) { return linearToDavinciIntermediate(y); });
    case kCmsArriLogC3Awg3: return eachChannel(v, [](float y) { return linearToArriLogC3(y); });
    case kCmsArriLogC4Awg4: return eachChannel(v, [](float y) { return linearToArriLogC4(y); });
    case kCmsRedLog3G10Rwg: return eachChannel(v, [](float y) { return linearToRedLog3G10(y); });
    case kCmsSonySLog3SGamut3Cine: return eachChannel(v, [](float y) { return linearToSonySLog3(y); });
    case kCmsPanasonicVLogVGamut: return eachChannel(v, [](float y) { return linearToPanasonicVLog(y); });
    case kCmsBlackmagicFilmGen5Bmwg: return eachChannel(v, [](float y) { return linearToBlackmagicFilmGen5(y); });
    default: return linearToAcescct(v);
    }
}

} // namespace Vexa
