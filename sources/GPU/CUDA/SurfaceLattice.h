#pragma once
// A 3D table held in a surface, read node by node, not through a filtering texture, so the
// interpolation runs in full 32-bit precision. The lattice functor of the 3D stage's lookups.

#include <cuda_runtime.h>

namespace Vexa {

struct SurfaceLattice {
    cudaSurfaceObject_t surface;

    __device__ __forceinline__ float4 operator()(int i, int j, int k) const
    {
        return surf3Dread<float4>(surface, i * static_cast<int>(sizeof(float4)), j, k, cudaBoundaryModeClamp);
    }
};

} // namespace Vexa
