#pragma once
// The monitoring tools' place in the pipeline, after the effects and before the exit stage:
// the patterns painted through the look, then the curves beside the shrunken image. The colour
// volume view takes the curves' place when both are asked for; it is drawn by the viewer.

#include <cuda_runtime.h>

#include "DeviceRecord.h"
#include "Settings/OndrelleModulesSettings.h"

namespace Vexa {

// Whether this render shows the tools: they are on, and the render is an image at full scale
// (never a thumbnail, a LUT export or a render without spatial awareness).
bool monitoringToolsShown(const OndrelleModulesSettings& settings);

// Launch errors are logged; a composite that cannot be made is skipped with a warning and the
// render goes on without it.
void runMonitoringTools(DeviceRecord& record, cudaStream_t stream, const OndrelleModulesSettings& settings, int width,
                        int height, const float4* source, float4* out);

} // namespace Vexa
