#pragma once
// The saturation controls of the main stage that work on log saturation: Δ sat (bounded by the
// cube's edge), colour boost and colour density.

#include <cuda_runtime.h>

#include "TF3DCubeEdge.h"
#include "TF3DHueWeights.h"
#include "TF3DLogSaturation.h"
#include "TF3DSettings.h"
#include "TF3DSpherical.h"
#include "TF3DSummitOrder.h"

namespace Vexa::tf3d {

// Scales log saturation by the global and per-summit gains. A colour that would leave the cube
// is held on its edge instead, its radius moved so that it keeps its relative distance to the
// line from white through the edge point.
__host__ __device__ __forceinline__ void deltaSaturation(Spherical& sp, const CubeEdge& edge, const SummitWeights& w,
                                                         const TF3DSettings& st)
{
    const float l = logSaturation(sp.s);
    float edgeLog = logSaturation(edge.alpha);
    for (int i = 0; i < kSummitCount; ++i) {
        const int summit = summitInReverseLoopOrder(i);
        // A divisor of exactly 1 leaves the quotient as it is; skipping it spares most colours
        // a chain of dependent divisions (at any hue most summits weigh 0).
        const float divisor = 1.0f + w.sharp[summit] * st.summits[summit].deltaSat;
        if (st.summits[summit].enabled && divisor != 1.0f)
            edgeLog /= divisor;
    }
    const float threshold = edgeLog / (1.0f + st.globalDeltaSat);

    if (l < threshold) {
        float scaled = l * (1.0f + st.globalDeltaSat);
        for (int i = 0; i < kSummitCount; ++i) {
            const int summit = summitInLoopOrder(i);
            if (st.summits[summit].enabled)
                scaled *= 1.0f + w.sharp[summit] * st.summits[summit].deltaSat;
        }
        sp.s = inverseLogSaturation(scaled);
        return;
    }
    const float angle = inverseLogSaturation(l) / kSaturationScale;
    const float thresholdAngle = inverseLogSaturation(threshold) / kSaturationScale;
    sp.n *= sinf(kPi - angle - edge.beta) / sinf(edge.beta + thresholdAngle);
    sp.s = edge.alpha;
}

// Colour boost bends log saturation by a power; colour density then darkens (or, for negative
// amounts, lightens) in proportion to it and, when darkening, gives back some saturation.
__host__ __device__ __forceinline__ void colorBoostAndDensity(Spherical& sp, const SummitWeights& w, const TF3DSettings& st)
{
    float l = spow(logSaturation(sp.s), 1.0f / st.globalColorBoost);
    for (int i = 0; i < kSummitCount; ++i) {
        const int summit = summitInLoopOrder(i);
        // A boost of 1 or a zero weight changes nothing; skipping them spares two
        // transcendentals per summit.
        if (st.summits[summit].enabled && st.summits[summit].colorBoost != 1.0f && w.sharp[summit] != 0.0f)
            l += w.sharp[summit] * (spow(l, 1.0f / st.summits[summit].colorBoost) - l);
    }

    sp.n *= 1.0f + l * st.globalColorDensity;
    if (st.globalColorDensity >= 0.0f)
        l *= 1.0f - st.globalColorDensity / 2.0f;
    for (int i = 0; i < kSummitCount; ++i) {
        const int summit = summitInLoopOrder(i);
        if (!st.summits[summit].enabled)
            continue;
        const float density = w.sharp[summit] * st.summits[summit].colorDensity;
        sp.n *= 1.0f + l * density;
        if (st.summits[summit].colorDensity >= 0.0f)
            l *= 1.0f - density / 2.0f;
    }
    sp.s = inverseLogSaturation(l);
}

} // namespace Vexa::tf3d
