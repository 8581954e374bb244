#pragma once
// The summit controls, in their fixed order: brightness (corner displacement), then in the
// spherical model Δ sat, low saturation, colour boost, colour density and bleach, all weighted
// by the hue the colour had after the brightness step, and finally the hue shifts.

#include <cuda_runtime.h>

#include "TF3DBleach.h"
#include "TF3DCubeEdge.h"
#include "TF3DHueShift.h"
#include "TF3DHueWeights.h"
#include "TF3DLowSaturation.h"
#include "TF3DSaturationControls.h"
#include "TF3DSettings.h"
#include "TF3DSpherical.h"
#include "TF3DSummitBrightness.h"
#include "TF3DSummitOrder.h"

namespace Vexa::tf3d {

__host__ __device__ __forceinline__ void summitLowSaturation(Spherical& sp, float edgeSaturation, const SummitWeights& w,
                                                             const TF3DSettings& st)
{
    sp.s = fminf(edgeSaturation, sp.s);
    for (int i = 0; i < kSummitCount; ++i) {
        const int summit = summitInLoopOrder(i);
        if (!st.summits[summit].enabled)
            continue;
        lowSaturation(sp, w.soft[summit] * st.summits[summit].lowSat);
        sp.s = fminf(edgeSaturation, sp.s);
    }
}

__host__ __device__ __forceinline__ void summitBleach(Spherical& sp, const SummitWeights& w, const TF3DSettings& st)
{
    for (int i = 0; i < kSummitCount; ++i) {
        const int summit = summitInLoopOrder(i);
        if (st.summits[summit].enabled)
            bleachSummit(sp, st.summits[summit], w.sharp[summit], summit);
    }
}

__host__ __device__ __forceinline__ float3 mainStage(float3 rgb, const TF3DSettings& st)
{
    Spherical sp = rgbToSpherical(summitBrightness(rgb, st));
    const SummitWeights w = summitWeightsFor(sp.h, st);
    const CubeEdge edge = cubeEdgeAtHue(sp.h);

    deltaSaturation(sp, edge, w, st);
    lowSaturation(sp, st.globalLowSat);
    summitLowSaturation(sp, edge.alpha, w, st);
    colorBoostAndDensity(sp, w, st);
    summitBleach(sp, w, st);

    // The controls above change radius and saturation only: the colour goes back to RGB at the
    // hue the cube edge was found for, with that hue's sine and cosine.
    return summitHueShift(sphericalAtDirectionToRgb(sp.n, sp.s, edge.sinHue, edge.cosHue), st, w.soft[kSummitRed]);
}

} // namespace Vexa::tf3d
