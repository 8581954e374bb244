#pragma once
// Re-interpolates a colour inside the RGB cube whose six coloured corners have been displaced to
// the summits' targets (black and white stay put). The tetrahedron is chosen by the order of
// the components, so a summit's offset reaches only the colours of the tetrahedra touching it.

#include <cuda_runtime.h>

#include "TF3DSettings.h"

namespace Vexa::tf3d {

__host__ __device__ __forceinline__ float3 summitTarget(const TF3DSettings& st, int summit)
{
    const float* t = st.summits[summit].target;
    return make_float3(t[0], t[1], t[2]);
}

// a·A + b·(B − A) + c·(white − B): the walk black → A → B → white of one tetrahedron.
__host__ __device__ __forceinline__ float3 tetrahedronWalk(float a, float3 first, float b, float3 second, float c)
{
    return make_float3(a * first.x + b * (second.x - first.x) + c * (1.0f - second.x),
                       a * first.y + b * (second.y - first.y) + c * (1.0f - second.y),
                       a * first.z + b * (second.z - first.z) + c * (1.0f - second.z));
}

__host__ __device__ __forceinline__ float3 summitBrightness(float3 v, const TF3DSettings& st)
{
    const float r = v.x, g = v.y, b = v.z;
    if (r > g) {
        if (g > b)
            return tetrahedronWalk(r, summitTarget(st, kSummitRed), g, summitTarget(st, kSummitYellow), b);
        if (r > b)
            return tetrahedronWalk(r, summitTarget(st, kSummitRed), b, summitTarget(st, kSummitMagenta), g);
        return tetrahedronWalk(b, summitTarget(st, kSummitBlue), r, summitTarget(st, kSummitMagenta), g);
    }
    if (b > g)
        return tetrahedronWalk(b, summitTarget(st, kSummitBlue), g, summitTarget(st, kSummitCyan), r);
    if (b > r)
        return tetrahedronWalk(g, summitTarget(st, kSummitGreen), b, summitTarget(st, kSummitCyan), r);
    return tetrahedronWalk(g, summitTarget(st, kSummitGreen), r, summitTarget(st, kSummitYellow), b);
}

} // namespace Vexa::tf3d
