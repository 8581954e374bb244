#pragma once
// The colour volume view's instances: an n^3 lattice of ACEScct colours pushed through the
// look on the GPU, one VoxelInstance per node at index (k n + j) n + i.

#include <cuda_runtime.h>

#include "Settings/OndrelleModulesSettings.h"
#include "VoxelInstance.h"

namespace Vexa {

// Queues k_generateVoxelInstances on `stream` over the n^3 nodes (n >= 2) in 8 x 8 x 8 blocks;
// nodes whose index is maxCount or more are not written. `table` is the smoothed 3D table of
// the settings (edge `tableSize`), read only while the 3D block is on; the spline table is the
// tone curves' (3 floats per entry). Returns cudaGetLastError() for the caller's check, or
// cudaErrorInvalidValue for a lattice of fewer than two nodes per axis.
cudaError_t launchGenerateVoxelInstances(VoxelInstance* instances, int n, int maxCount,
                                         const OndrelleModulesSettings& settings, const float* splineTable,
                                         int splineCount, cudaSurfaceObject_t table, int tableSize,
                                         cudaStream_t stream);

} // namespace Vexa
