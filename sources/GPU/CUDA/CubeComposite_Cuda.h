#pragma once
// The cube composite: the colour volume view, drawn on the GL render thread at the image's
// shorter side (capped), laid into the freed band beside the shrunken image where the curves
// canvas goes.

#include <cuda_runtime.h>

#include "DeviceRecord.h"
#include "Settings/OndrelleModulesSettings.h"

namespace Vexa {

// Starts the view on its first use (the GL render thread with it), draws this render's frame
// and composites it into `out` (width × height). With no view to be had (no OpenGL context,
// said once in the log) or without compositing textures (a warning), the image stays as it is.
void runCubeComposite(DeviceRecord& record, cudaStream_t stream, const OndrelleModulesSettings& settings, int width,
                      int height, float4* out);

} // namespace Vexa
