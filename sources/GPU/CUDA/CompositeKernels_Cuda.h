#pragma once
// The last kernel of the overlay composites: the shrunken image, its resampling finished here,
// and the scaled canvas added into the working image.

#include <cuda_runtime.h>

namespace Vexa {

// A pixel rectangle, x0 <= x < x1 and y0 <= y < y1.
struct PixelRect {
    int x0, y0, x1, y1;
};

// The shrunken image as the horizontal pass of its Lanczos resampling leaves it: the vertical
// pass's output (x, y) lands at (x + shiftX, y + shiftY) of the frame.
struct ShrunkImage {
    cudaSurfaceObject_t pass; // the horizontal pass's intermediate
    int sourceHeight;         // the height of the image that was shrunk
    float scale;              // the vertical scale
    int shiftX, shiftY;
    PixelRect rect; // where the image is shown: inside the outputs that land in the frame
};

// k_composeOverlay: every pixel of the packed RGBA width × height image becomes image + canvas
// on RGB with alpha 1, where `image` is its vertical pass inside `image.rect` and `canvas` the
// surface inside `canvasRect`, each 0 elsewhere (neither surface is read anywhere else). Returns
// cudaGetLastError().
cudaError_t launchComposeOverlay(int width, int height, const ShrunkImage& image, cudaSurfaceObject_t canvas,
                                 PixelRect canvasRect, float4* out, cudaStream_t stream);

} // namespace Vexa
