#pragma once
// The smoothed 3D table of a render's settings, from the device record's cache: asked by the
// image's 3D stage and again by the cube view (a hit then), built on a miss.

#include <cuda_runtime.h>

#include "DeviceRecord.h"
#include "Modules/TF3D/TF3DSettings.h"

namespace Vexa {

// None when the cache could not make the table or a step of its build failed (it logged why).
const TexSurf3D* smoothedTableFor(DeviceRecord& record, cudaStream_t stream, const TF3DSettings& tf3D);

} // namespace Vexa
