/*
 * Builds a randomised TF3DSettings from a caller-owned Mersenne Twister. It starts from the
 * defaults, so any field not drawn here keeps its default value. It then draws every global,
 * per-summit and enhance value uniformly and switches each summit, and the enhance stage, on with
 * probability 0.8. The engine is taken by reference, so successive calls continue one seeded
 * sequence and a test that reuses a seed gets the same looks again.
 */
#pragma once
// Seeded random 3D-transformation blocks spanning every parameter's full range.

#include <random>

#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DSettings.h"

namespace Vexa::testing {

inline TF3DSettings randomTF3DSettings(std::mt19937& rng)
{
    const auto in = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Four draws in five come out true, so most generated looks have most summits active while
    // some are still switched off.
    const auto coin = [&rng] { return std::bernoulli_distribution(0.8)(rng); };

    TF3DSettings s = makeDefaultTF3DSettings();
    s.globalBlend = in(0.0f, 1.5f);
    s.globalDeltaSat = in(-1.0f, 1.0f);
    s.globalColorBoost = in(0.5f, 2.0f);
    s.globalColorDensity = in(-1.0f, 1.0f);
    s.globalLowSat = in(-0.6f, 1.0f);
    for (SummitSettings& m : s.summits) {
        m.enabled = coin();
        m.deltaHue = in(-0.16666f, 0.16666f);
        m.deltaSat = in(-1.0f, 1.0f);
        m.deltaBright = in(-1.0f, 1.0f);
        m.colorBoost = in(0.5f, 2.0f);
        m.colorDensity = in(-1.0f, 1.0f);
        m.lowSat = in(-0.6f, 2.0f);
        m.satRolloff = in(0.0f, 1.0f);
        m.satRolloffThreshold = in(0.0f, 1.0f);
        m.bleach = in(0.0f, 1.0f);
        m.bleachBrightThreshold = in(0.0f, 0.414f);
        m.bleachChromaThreshold = in(0.0f, 0.1f);
    }
    s.enhanceEnabled = coin() ? 1 : 0;
    s.greensEnhancer = in(0.0f, 0.08f);
    s.greensCenter = in(0.303f, 0.39f);
    s.skinDensity = in(-1.0f, 1.0f);
    s.skinHue = in(-0.0833f, 0.0833f);
    s.skinSat = in(-1.0f, 1.0f);
    s.lipsDensity = in(-1.0f, 1.0f);
    s.lipsHue = in(-0.1f, 0.1f);
    s.lipsSat = in(-1.0f, 1.0f);
    // Targets depend on each summit's enabled flag and deltaBright, so they must be recomputed
    // after those are drawn; without this call they would still hold the defaults' cube corners.
    computeSummitTargets(s);
    return s;
}

} // namespace Vexa::testing
