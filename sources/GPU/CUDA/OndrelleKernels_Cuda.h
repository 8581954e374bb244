#pragma once
// The look pipeline's per-pixel stages around the 3D transformation. Each launcher queues its
// kernel on `stream` in the pipeline's 32 x 32 blocks and returns cudaGetLastError(), so the
// caller checks it with its own source line.

#include <cuda_runtime.h>

#include "Settings/OndrelleModulesSettings.h"

namespace Vexa {

// Entry: source code values to working values in `working` (never in place: the exit stage
// needs the untouched source for its alpha mix).
cudaError_t launchInitModule(int width, int height, const float4* source, float4* working,
                             const OndrelleModulesSettings& settings, cudaStream_t stream);

// Exposure and flare, in place.
cudaError_t launchPreModule(int width, int height, float4* working, const OndrelleModulesSettings& settings,
                            cudaStream_t stream);

// The 1D stage, in place: the contrast curve, then the colour tone curves, which read the
// spline table (3 floats per entry).
cudaError_t launch1DModule(int width, int height, float4* working, const OndrelleModulesSettings& settings,
                           const float* splineTable, int splineCount, cudaStream_t stream);

// Exit: working values back to the source encoding, laid over the source by its alpha.
cudaError_t launchOutModule(int width, int height, const float4* source, float4* working,
                            const OndrelleModulesSettings& settings, cudaStream_t stream);


} // namespace Vexa
