#pragma once
// Start values of the 3D vertex transformation block: the parameters' defaults, converted to
// single precision. The block builder starts from these before it reads the parameters, and the
// tests use them as the look that must change nothing.

#include "TF3DSettings.h"
#include "TF3DSummitTargets.h"

namespace Vexa {

constexpr float kTF3DDefaultGlobalBlend = 1.0f;
constexpr float kTF3DDefaultFreqBlend = 0.0f;
constexpr float kTF3DDefaultColorBoost = 1.0f;
constexpr float kTF3DDefaultGreensEnhancer = 0.0f;
constexpr float kTF3DDefaultGreensCenter = 0.33f;
constexpr float kTF3DDefaultBleachBrightThreshold = 0.114f;
constexpr float kTF3DDefaultBleachChromaThreshold = 0.018f;

// Per summit, in summit order (red, green, blue, cyan, magenta, yellow): the parameters'
// defaults, and the same values as the block holds them.
constexpr double kTF3DSatRolloffThresholdParamDefault[kSummitCount] = {0.55, 0.35, 0.55, 0.3, 0.37, 0.45};
constexpr float kTF3DDefaultSatRolloffThreshold[kSummitCount] = {
    static_cast<float>(kTF3DSatRolloffThresholdParamDefault[0]), static_cast<float>(kTF3DSatRolloffThresholdParamDefault[1]),
    static_cast<float>(kTF3DSatRolloffThresholdParamDefault[2]), static_cast<float>(kTF3DSatRolloffThresholdParamDefault[3]),
    static_cast<float>(kTF3DSatRolloffThresholdParamDefault[4]), static_cast<float>(kTF3DSatRolloffThresholdParamDefault[5])};

inline SummitSettings makeDefaultSummitSettings(int summitIndex)
{
    SummitSettings s{};
    s.enabled = true;
    s.colorBoost = kTF3DDefaultColorBoost;
    s.satRolloffThreshold = kTF3DDefaultSatRolloffThreshold[summitIndex];
    s.bleachBrightThreshold = kTF3DDefaultBleachBrightThreshold;
    s.bleachChromaThreshold = kTF3DDefaultBleachChromaThreshold;
    computeSummitTarget(s, summitIndex);
    return s;
}

inline TF3DSettings makeDefaultTF3DSettings()
{
    TF3DSettings s{};
    s.enabled = 1;
    s.globalBlend = kTF3DDefaultGlobalBlend;
    s.freqBlend = kTF3DDefaultFreqBlend;
    for (int i = 0; i < kSummitCount; ++i)
        s.summits[i] = makeDefaultSummitSettings(i);
    s.enhanceEnabled = 1;
    s.greensEnhancer = kTF3DDefaultGreensEnhancer;
    s.greensCenter = kTF3DDefaultGreensCenter;
    s.globalColorBoost = kTF3DDefaultColorBoost;
    return s;
}

} // namespace Vexa
