#pragma once
// The effects stage of the look pipeline. The launcher queues k_effectsModule on `stream` in the
// pipeline's 32 x 32 blocks and returns cudaGetLastError() for the caller's error check.

#include <cuda_runtime.h>

#include "Settings/OndrelleModulesSettings.h"

namespace Vexa {

// In place over the packed RGBA working image; alpha is always kept. While the module is off
// nothing is queued and the pixels are left alone.
cudaError_t launchEffectsModule(int width, int height, float4* working, const OndrelleModulesSettings& settings,
                                cudaStream_t stream);

} // namespace Vexa
