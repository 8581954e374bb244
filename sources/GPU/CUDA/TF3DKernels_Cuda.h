#pragma once
// The 3D vertex transformation's GPU stages: building the cached lattice of T, applying it to
// an image, and the saturation roll-off. Each launcher uses the pipeline's block shapes, queues
// on `stream` and returns cudaGetLastError() for the caller's error check.

#include <cuda_runtime.h>

#include "../../Modules/TF3D/TF3DSettings.h"

namespace Vexa {

// Writes (T(node colour), 1) into every element of an n × n × n float4 surface; red along x.
cudaError_t launchTF3DMainModulePrep(int latticeSize, cudaSurfaceObject_t lut, const TF3DSettings& settings,
                                     cudaStream_t stream);

// In place over a packed RGBA float image: the lattice stage mixed by the global blend; alpha 1.
cudaError_t launchTF3DMainModuleExec(int width, int height, int latticeSize, float4* image, cudaSurfaceObject_t lut,
                                     const TF3DSettings& settings, cudaStream_t stream);

// In place over a packed RGBA float image: T evaluated directly, mixed by the global blend;
// alpha 1. The reference for the lattice stage; the pipeline itself runs Exec.
cudaError_t launchTF3DMainModule(int width, int height, float4* image, const TF3DSettings& settings,
                                 cudaStream_t stream);

// In place over a packed RGBA float image; alpha kept. While the block is off nothing is
// queued and the pixels are left alone.
cudaError_t launchSatRolloffTransform(int width, int height, float4* image, const TF3DSettings& settings,
                                      cudaStream_t stream);

} // namespace Vexa
