#include "CompositeKernels_Cuda.h"

#include <OndrelleLaunch.h>

#include "ImageGrid.h"

__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_clearOutsideRect(int width, int height, float4* image, Vexa::PixelRect keep)
{
    int x;
    int y;
    if (!Vexa::threadPixel(width, height, x, y))
        return;
    if (x < keep.x0 || x >= keep.x1 || y < keep.y0 || y >= keep.y1)
        image[Vexa::pixelIndex(x, y, width)] = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
}

namespace Vexa {

cudaError_t launchClearOutsideRect(int width, int height, float4* image, PixelRect keep, cudaStream_t stream)
{
    if (width <= 0 || height <= 0)
        return cudaGetLastError();
    ONDRELLE_LAUNCH_IMAGE(k_clearOutsideRect, imageGrid(width, height), imageBlock(), 0, stream, width, height, image,
                          keep);
    return cudaGetLastError();
}

} // namespace Vexa
