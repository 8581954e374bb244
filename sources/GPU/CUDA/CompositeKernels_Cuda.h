#pragma once
// Kernels of the overlay composites besides the resampling itself.

#include <cuda_runtime.h>

namespace Vexa {

// A pixel rectangle, x0 <= x < x1 and y0 <= y < y1.
struct PixelRect {
    int x0, y0, x1, y1;
};

// k_clearOutsideRect: every pixel of the packed RGBA image outside `keep` becomes 0. Returns
// cudaGetLastError().
cudaError_t launchClearOutsideRect(int width, int height, float4* image, PixelRect keep, cudaStream_t stream);

} // namespace Vexa
