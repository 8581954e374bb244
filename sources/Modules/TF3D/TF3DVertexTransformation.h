#pragma once
// The vertex transformation T: one colour of the working encoding to another, for one settings
// block. The LUT build, the image stage near the top of the LUT's range, the pattern overlays and
// the tests all evaluate this same function.

#include <cuda_runtime.h>

#include "TF3DEnhance.h"
#include "TF3DMainStage.h"
#include "TF3DScalar.h"
#include "TF3DSettings.h"

namespace Vexa::tf3d {

__host__ __device__ __forceinline__ float3 vertexTransformation(float3 rgb, const TF3DSettings& st)
{
    if (isSwitchedOn(st.enhanceEnabled))
        rgb = enhanceStage(rgb, st);
    if (isSwitchedOn(st.enabled))
        rgb = mainStage(rgb, st);
    return rgb;
}

} // namespace Vexa::tf3d
