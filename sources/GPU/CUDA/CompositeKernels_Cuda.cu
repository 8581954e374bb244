#include "CompositeKernels_Cuda.h"

#include <OndrelleLaunch.h>

#include "ImageGrid.h"

#if defined(ONDRELLE_GPU_STANDIN)
#include "CompositeRows_StandIn.h"
#endif

namespace {

__device__ __forceinline__ bool insideRect(int x, int y, const Vexa::PixelRect& r)
{
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

// The surface's element at (x, y) inside `rect`, else 0.
__device__ __forceinline__ float4 readInside(cudaSurfaceObject_t surface, const Vexa::PixelRect& rect, int x, int y)
{
    return insideRect(x, y, rect) ? surf2Dread<float4>(surface, Vexa::surfaceX(x), y, cudaBoundaryModeZero)
                                  : make_float4(0.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace

__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_composeOverlay(int width, int height, cudaSurfaceObject_t image, Vexa::PixelRect imageRect,
                     cudaSurfaceObject_t canvas, Vexa::PixelRect canvasRect, float4* out)
{
    int x;
    int y;
    if (!Vexa::threadPixel(width, height, x, y))
        return;
    const float4 p = readInside(image, imageRect, x, y);
    const float4 q = readInside(canvas, canvasRect, x, y);
    out[Vexa::pixelIndex(x, y, width)] = make_float4(p.x + q.x, p.y + q.y, p.z + q.z, 1.0f);
}

namespace Vexa {

cudaError_t launchComposeOverlay(int width, int height, cudaSurfaceObject_t image, PixelRect imageRect,
                                 cudaSurfaceObject_t canvas, PixelRect canvasRect, float4* out, cudaStream_t stream)
{
    if (width <= 0 || height <= 0)
        return cudaGetLastError();
#if defined(ONDRELLE_GPU_STANDIN)
    // The image is device memory, which in the stand-in is the host's.
    if (ondrelle_standin::surfaceHoldsFloat4(image, 0, 0) && ondrelle_standin::surfaceHoldsFloat4(canvas, 0, 0) &&
        ondrelle_standin::launchHostTasks<k_composeOverlay>(
            "k_composeOverlay", imageGrid(width, height), imageBlock(), 0, stream,
            standin::ComposeOverlayRows(width, height, image, imageRect, canvas, canvasRect, out)))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH_IMAGE(k_composeOverlay, imageGrid(width, height), imageBlock(), 0, stream, width, height, image,
                          imageRect, canvas, canvasRect, out);
    return cudaGetLastError();
}

} // namespace Vexa
