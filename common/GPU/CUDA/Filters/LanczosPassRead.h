#pragma once
// The vertical pass's value at one output, read down a column of the horizontal pass's
// intermediate: shared by the vertical pass and the overlay composite, which finishes the
// image's shrink itself while it writes the frame.

#include "Filters/LanczosMath.h"
#include "Kernels/ImageGrid.h"

#include <cuda_runtime.h>

namespace Vexa::lanczos {

// Output (x, y) of a source `sourceHeight` rows high at `scale` down the columns; `pass` holds
// the horizontal pass (passRows(sourceHeight) rows).
__device__ __forceinline__ float4 verticalValue(cudaSurfaceObject_t pass, int x, int y, float scale, int sourceHeight)
{
    return resampleAxis(y, scale,
                        [&](int j) { return surf2Dread<float4>(pass, surfaceX(x), passRow(j, sourceHeight)); });
}

} // namespace Vexa::lanczos
