#pragma once
// Which fields of the block shape the cached lattice of T. Two blocks that agree on these give
// the same lattice, so a cached one can be reused; the global and frequency blends, the
// roll-off fields, the block switch and the targets (which follow from each summit's switch and
// brightness) are applied elsewhere or derived, and do not count.

#include "TF3DSettings.h"

namespace Vexa {

inline bool sameSummitLutShape(const SummitSettings& a, const SummitSettings& b)
{
    return a.enabled == b.enabled && a.deltaHue == b.deltaHue && a.deltaSat == b.deltaSat &&
           a.deltaBright == b.deltaBright && a.colorBoost == b.colorBoost && a.colorDensity == b.colorDensity &&
           a.lowSat == b.lowSat && a.bleach == b.bleach && a.bleachBrightThreshold == b.bleachBrightThreshold &&
           a.bleachChromaThreshold == b.bleachChromaThreshold;
}

inline bool sameLutShape(const TF3DSettings& a, const TF3DSettings& b)
{
    for (int i = 0; i < kSummitCount; ++i)
        if (!sameSummitLutShape(a.summits[i], b.summits[i]))
            return false;
    return a.enhanceEnabled == b.enhanceEnabled && a.greensEnhancer == b.greensEnhancer &&
           a.greensCenter == b.greensCenter && a.skinDensity == b.skinDensity && a.skinHue == b.skinHue &&
           a.skinSat == b.skinSat && a.lipsDensity == b.lipsDensity && a.lipsHue == b.lipsHue &&
           a.lipsSat == b.lipsSat && a.globalDeltaSat == b.globalDeltaSat &&
           a.globalColorBoost == b.globalColorBoost && a.globalColorDensity == b.globalColorDensity &&
           a.globalLowSat == b.globalLowSat;
}

} // namespace Vexa
