#include "Kernels/SpatialKernels_Cuda.h"

#include "Kernels/ImageGrid.h"

#include <OndrelleLaunch.h>

#if defined(ONDRELLE_GPU_STANDIN)
#include "Kernels/TextureRows_StandIn.h"
#include "Kernels/VolumeCopyRows_StandIn.h"
#endif

using Vexa::pixelIndex;
using Vexa::surfaceX;
using Vexa::texelCentre;
using Vexa::threadNode;
using Vexa::threadPixel;
using Vexa::threadPixelIndex;

namespace {

__device__ __forceinline__ float4 rgbWithOpaqueAlpha(float r, float g, float b) { return make_float4(r, g, b, 1.0f); }

} // namespace

__global__ void __launch_bounds__(1024) k_write_BuffToBuff(int width, int height, const float4* source, float4* destination)
{
    size_t i;
    if (threadPixelIndex(width, height, i))
        destination[i] = source[i];
}

__global__ void __launch_bounds__(1024) k_write_BuffToSurface(int width, int height, const float4* buffer, cudaSurfaceObject_t surface)
{
    int x, y;
    if (threadPixel(width, height, x, y))
        surf2Dwrite(buffer[pixelIndex(x, y, width)], surface, surfaceX(x), y);
}

__global__ void __launch_bounds__(1024) k_write_TextureToBuff(int width, int height, cudaTextureObject_t texture, float4* buffer)
{
    int x, y;
    if (threadPixel(width, height, x, y))
        buffer[pixelIndex(x, y, width)] = tex2D<float4>(texture, texelCentre(x, width), texelCentre(y, height));
}

__global__ void __launch_bounds__(1024) k_write_TextureToSurface(int width, int height, cudaTextureObject_t texture,
                                                                 cudaSurfaceObject_t surface)
{
    int x, y;
    if (threadPixel(width, height, x, y))
        surf2Dwrite(tex2D<float4>(texture, texelCentre(x, width), texelCentre(y, height)), surface, surfaceX(x), y);
}

__global__ void __launch_bounds__(1000) k_write_TextureToSurface_3D(int width, int height, int depth,
                                                                   cudaTextureObject_t texture,
                                                                   cudaSurfaceObject_t surface)
{
    int x, y, z;
    if (threadNode(width, height, depth, x, y, z))
        surf3Dwrite(tex3D<float4>(texture, texelCentre(x, width), texelCentre(y, height), texelCentre(z, depth)),
                    surface, surfaceX(x), y, z);
}

__global__ void __launch_bounds__(1024) k_clearSurface(int width, int height, cudaSurfaceObject_t surface)
{
    int x, y;
    if (threadPixel(width, height, x, y))
        surf2Dwrite(make_float4(0.0f, 0.0f, 0.0f, 0.0f), surface, surfaceX(x), y);
}

__global__ void __launch_bounds__(1024) k_subFilter(int width, int height, float4* a, const float4* b)
{
    size_t i;
    if (!threadPixelIndex(width, height, i))
        return;
    const float4 p = a[i];
    const float4 q = b[i];
    a[i] = rgbWithOpaqueAlpha(p.x - q.x, p.y - q.y, p.z - q.z);
}

__global__ void __launch_bounds__(1024) k_addFilter(int width, int height, const float4* a, float4* b)
{
    size_t i;
    if (!threadPixelIndex(width, height, i))
        return;
    const float4 p = a[i];
    const float4 q = b[i];
    b[i] = rgbWithOpaqueAlpha(q.x + p.x, q.y + p.y, q.z + p.z);
}

__global__ void __launch_bounds__(1024) k_addFilter(int width, int height, cudaSurfaceObject_t s, float4* b)
{
    int x, y;
    if (!threadPixel(width, height, x, y))
        return;
    const size_t i = pixelIndex(x, y, width);
    const float4 p = surf2Dread<float4>(s, surfaceX(x), y, cudaBoundaryModeZero);
    const float4 q = b[i];
    b[i] = rgbWithOpaqueAlpha(q.x + p.x, q.y + p.y, q.z + p.z);
}

namespace {

// The two forms of k_addFilter, named apart so a launch can pick one.
constexpr void (*k_addFilterBuffers)(int, int, const float4*, float4*) = &k_addFilter;
constexpr void (*k_addFilterSurface)(int, int, cudaSurfaceObject_t, float4*) = &k_addFilter;

bool isEmpty(int width, int height) { return width <= 0 || height <= 0; }

} // namespace

namespace Vexa {

cudaError_t launchWriteBuffToBuff(int width, int height, const float4* source, float4* destination,
                                  cudaStream_t stream)
{
    if (isEmpty(width, height))
        return cudaSuccess;
    ONDRELLE_LAUNCH_IMAGE(k_write_BuffToBuff, imageGrid(width, height), imageBlock(), 0, stream, width, height, source,
                          destination);
    return cudaGetLastError();
}

cudaError_t launchWriteBuffToSurface(int width, int height, const float4* buffer, cudaSurfaceObject_t surface,
                                     cudaStream_t stream)
{
    if (isEmpty(width, height))
        return cudaSuccess;
#if defined(ONDRELLE_GPU_STANDIN)
    if (standin::surfaceFits(surface, width, height) &&
        ondrelle_standin::launchHostTasks<k_write_BuffToSurface>("k_write_BuffToSurface", imageGrid(width, height),
                                                                 imageBlock(), 0, stream,
                                                                 standin::BufferToSurfaceRows(width, height, buffer,
                                                                                              surface)))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH(k_write_BuffToSurface, imageGrid(width, height), imageBlock(), 0, stream, width, height, buffer,
                    surface);
    return cudaGetLastError();
}

cudaError_t launchWriteTextureToBuff(int width, int height, cudaTextureObject_t texture, float4* buffer,
                                     cudaStream_t stream)
{
    if (isEmpty(width, height))
        return cudaSuccess;
#if defined(ONDRELLE_GPU_STANDIN)
    if (ondrelle_standin::launchHostTasks<k_write_TextureToBuff>(
            "k_write_TextureToBuff", imageGrid(width, height), imageBlock(), 0, stream,
            standin::SampledCopyRows(texture, standin::footprints(texture, 0, width, texelCentre),
                                     standin::footprints(texture, 1, height, texelCentre), width, height,
                                     [=](int y, int) { return buffer + pixelIndex(0, y, width); })))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH(k_write_TextureToBuff, imageGrid(width, height), imageBlock(), 0, stream, width, height, texture,
                    buffer);
    return cudaGetLastError();
}

cudaError_t launchWriteTextureToSurface(int width, int height, cudaTextureObject_t texture,
                                        cudaSurfaceObject_t surface, cudaStream_t stream)
{
    if (isEmpty(width, height))
        return cudaSuccess;
#if defined(ONDRELLE_GPU_STANDIN)
    if (standin::surfaceFits(surface, width, height) &&
        ondrelle_standin::launchHostTasks<k_write_TextureToSurface>(
            "k_write_TextureToSurface", imageGrid(width, height), imageBlock(), 0, stream,
            standin::SampledCopyRows(texture, standin::footprints(texture, 0, width, texelCentre),
                                     standin::footprints(texture, 1, height, texelCentre), width, height,
                                     [=](int y, int) { return ondrelle_standin::surfaceRow(surface, y); })))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH(k_write_TextureToSurface, imageGrid(width, height), imageBlock(), 0, stream, width, height,
                    texture, surface);
    return cudaGetLastError();
}

cudaError_t launchWriteTextureToSurface3D(int width, int height, int depth, cudaTextureObject_t texture,
                                          cudaSurfaceObject_t surface, cudaStream_t stream)
{
    if (isEmpty(width, height) || depth <= 0)
        return cudaSuccess;
#if defined(ONDRELLE_GPU_STANDIN)
    if (standin::surfaceFits(surface, width, height, depth) &&
        ondrelle_standin::launchHostTasks<k_write_TextureToSurface_3D>(
            "k_write_TextureToSurface_3D", latticeGrid(width, height, depth), latticeBlock(), 0, stream,
            standin::VolumeCopyRows(texture, width, height, depth, surface)))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH(k_write_TextureToSurface_3D, latticeGrid(width, height, depth), latticeBlock(), 0, stream, width,
                    height, depth, texture, surface);
    return cudaGetLastError();
}

cudaError_t launchClearSurface(int width, int height, cudaSurfaceObject_t surface, cudaStream_t stream)
{
    if (isEmpty(width, height))
        return cudaSuccess;
    ONDRELLE_LAUNCH_IMAGE(k_clearSurface, imageGrid(width, height), imageBlock(), 0, stream, width, height, surface);
    return cudaGetLastError();
}

cudaError_t launchSubFilter(int width, int height, float4* a, const float4* b, cudaStream_t stream)
{
    if (isEmpty(width, height))
        return cudaSuccess;
    ONDRELLE_LAUNCH_IMAGE(k_subFilter, imageGrid(width, height), imageBlock(), 0, stream, width, height, a, b);
    return cudaGetLastError();
}

cudaError_t launchAddFilter(int width, int height, const float4* a, float4* b, cudaStream_t stream)
{
    if (isEmpty(width, height))
        return cudaSuccess;
    ONDRELLE_LAUNCH_IMAGE(k_addFilterBuffers, imageGrid(width, height), imageBlock(), 0, stream, width, height, a, b);
    return cudaGetLastError();
}

cudaError_t launchAddFilter(int width, int height, cudaSurfaceObject_t s, float4* b, cudaStream_t stream)
{
    if (isEmpty(width, height))
        return cudaSuccess;
    ONDRELLE_LAUNCH_IMAGE(k_addFilterSurface, imageGrid(width, height), imageBlock(), 0, stream, width, height, s, b);
    return cudaGetLastError();
}

} // namespace Vexa
