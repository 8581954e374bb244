#pragma once
// Where each summit's corner of the RGB cube goes. Black and white never move; a summit that is
// switched off keeps its plain corner whatever its brightness offset holds, so switching it back
// on restores the offset without touching the parameter.

#include "TF3DSettings.h"

namespace Vexa {

// Cube corner (R, G, B) of each summit, in summit order.
constexpr float kSummitCorners[kSummitCount][3] = {
    {1.0f, 0.0f, 0.0f}, // red
    {0.0f, 1.0f, 0.0f}, // green
    {0.0f, 0.0f, 1.0f}, // blue
    {0.0f, 1.0f, 1.0f}, // cyan
    {1.0f, 0.0f, 1.0f}, // magenta
    {1.0f, 1.0f, 0.0f}, // yellow
};

inline void computeSummitTarget(SummitSettings& summit, int summitIndex)
{
    const float offset = summit.enabled ? summit.deltaBright : 0.0f;
    for (int c = 0; c < 3; ++c)
        summit.target[c] = kSummitCorners[summitIndex][c] + offset;
}

// The last step of building the block, once every summit's switch and brightness are known.
inline void computeSummitTargets(TF3DSettings& settings)
{
    for (int i = 0; i < kSummitCount; ++i)
        computeSummitTarget(settings.summits[i], i);
}

} // namespace Vexa
