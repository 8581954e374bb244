#pragma once
// The monitoring patterns stage: paints the enabled patterns through the look into the working
// image. The launcher queues k_GUIoverlayDrawingTransform on `stream` in the pipeline's 32 x 32
// blocks and returns cudaGetLastError() for the caller's error check.

#include <cuda_runtime.h>

#include "Settings/OndrelleModulesSettings.h"

namespace Vexa {

// Which pixels the stage writes: every one (alpha 1 where no pattern lies), or the patterns'
// only, for a composite that writes every pixel with alpha 1 next.
enum class OverlayWrites { EveryPixel, PatternPixels };

// In place over the packed RGBA working image; every pixel written leaves with alpha 1. The
// caller launches it only while the monitoring tools are on and the render has spatial
// awareness.
cudaError_t launchGuiOverlay(int width, int height, const float4* source, float4* working,
                             const OndrelleModulesSettings& settings, const float* splineTable, int splineCount,
                             cudaStream_t stream, OverlayWrites writes = OverlayWrites::EveryPixel);

} // namespace Vexa
