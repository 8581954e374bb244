#pragma once
// The last kernel of the overlay composites: the shrunken image and the scaled canvas added
// into the working image.

#include <cuda_runtime.h>

namespace Vexa {

// A pixel rectangle, x0 <= x < x1 and y0 <= y < y1.
struct PixelRect {
    int x0, y0, x1, y1;
};

// k_composeOverlay: every pixel of the packed RGBA width × height image becomes image + canvas
// on RGB with alpha 1, where `image` is read inside `imageRect` and `canvas` inside
// `canvasRect`, each 0 elsewhere (the surfaces are read nowhere else). Returns
// cudaGetLastError().
cudaError_t launchComposeOverlay(int width, int height, cudaSurfaceObject_t image, PixelRect imageRect,
                                 cudaSurfaceObject_t canvas, PixelRect canvasRect, float4* out, cudaStream_t stream);

} // namespace Vexa
