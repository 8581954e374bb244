#include "CompositeKernels_Cuda.h"

#include <OndrelleLaunch.h>

#include "Filters/LanczosMath.h"
#include "Filters/LanczosPassRead.h"
#include "ImageGrid.h"

#if defined(ONDRELLE_GPU_STANDIN)
#include "CompositeRows_StandIn.h"
#endif

namespace {

__device__ __forceinline__ bool insideRect(int x, int y, const Vexa::PixelRect& r)
{
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

} // namespace

__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_composeOverlay(int width, int height, Vexa::ShrunkImage image, cudaSurfaceObject_t canvas,
                     Vexa::PixelRect canvasRect, float4* out)
{
    int x;
    int y;
    if (!Vexa::threadPixel(width, height, x, y))
        return;
    const float4 zero = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
    const float4 p = insideRect(x, y, image.rect) ? Vexa::lanczos::verticalValue(image.pass, x - image.shiftX,
                                                                                  y - image.shiftY, image.scale,
                                                                                  image.sourceHeight)
                                                  : zero;
    const float4 q = insideRect(x, y, canvasRect)
                         ? surf2Dread<float4>(canvas, Vexa::surfaceX(x), y, cudaBoundaryModeZero)
                         : zero;
    out[Vexa::pixelIndex(x, y, width)] = make_float4(p.x + q.x, p.y + q.y, p.z + q.z, 1.0f);
}

namespace Vexa {

cudaError_t launchComposeOverlay(int width, int height, const ShrunkImage& image, cudaSurfaceObject_t canvas,
                                 PixelRect canvasRect, float4* out, cudaStream_t stream)
{
    if (width <= 0 || height <= 0)
        return cudaGetLastError();
#if defined(ONDRELLE_GPU_STANDIN)
    // The image is device memory, which in the stand-in is the host's.
    if (standin::ComposeOverlayRows::takes(width, height, image, canvas) &&
        ondrelle_standin::launchHostTasks<k_composeOverlay>(
            "k_composeOverlay", imageGrid(width, height), imageBlock(), 0, stream,
            standin::ComposeOverlayRows(width, height, image, canvas, canvasRect, out)))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH_IMAGE(k_composeOverlay, imageGrid(width, height), imageBlock(), 0, stream, width, height, image,
                          canvas, canvasRect, out);
    return cudaGetLastError();
}

} // namespace Vexa
