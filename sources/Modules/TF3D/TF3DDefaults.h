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

// Per summit, in summit order (red, green, blue, cyan, magenta, yellow).
constexpr float kTF3DDefaultSatRolloffThreshold[kSummitCount] = {0.55f, 0.35f, 0.55f, 0.3f, 0.37f, 0.45f};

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
