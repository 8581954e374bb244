#include "Filters/LanczosFilter_Cuda.h"

#include "Errors/CudaErrorCheck.h"
#include "Filters/LanczosMath.h"
#include "Filters/LanczosPassRead.h"
#include "Kernels/ImageGrid.h"
#include "Kernels/SpatialKernels_Cuda.h"

#include <OndrelleLaunch.h>

#if defined(ONDRELLE_GPU_STANDIN)
#include "Filters/LanczosRows_StandIn.h"
#endif

#include <cmath>
#include <stdexcept>
#include <string>

using Vexa::surfaceX;
using Vexa::threadPixel;

namespace {

using namespace Vexa::lanczos;

// Output pixel (x, y) is stored at (x, y) + trunc(offset); a destination outside the image is
// skipped, so no two threads ever write one pixel.
__device__ __forceinline__ bool storedAt(int x, float offset, int size)
{
    const int to = x + static_cast<int>(offset);
    return to >= 0 && to < size;
}

// The horizontal pass of intermediate row r for the columns that are stored; `fetch(i, j)`
// gives the source value at integer position (i, j).
template <class Fetch>
__device__ __forceinline__ void horizontalPixel(int width, int rows, cudaSurfaceObject_t pass, float scale,
                                                float offset, Fetch fetch)
{
    int x, r;
    if (!threadPixel(width, rows, x, r) || !storedAt(x, offset, width))
        return;
    const int j = sourceRowOfPass(r);
    surf2Dwrite(resampleAxis(x, scale, [&](int i) { return fetch(i, j); }), pass, surfaceX(x), r);
}

} // namespace

// rows = passRows(source height).
__global__ void __launch_bounds__(1024) k_lanczosHorizontal(int width, int rows, cudaSurfaceObject_t source,
                                                            cudaSurfaceObject_t pass, float scale, float offset,
                                                            cudaSurfaceBoundaryMode boundaryMode)
{
    horizontalPixel(width, rows, pass, scale, offset,
                    [&](int i, int j) { return surf2Dread<float4>(source, surfaceX(i), j, boundaryMode); });
}

// A packed frame of sourceWidth × sourceHeight pixels, read clamped to its edges as a surface
// copy of it would be with clamp addressing.
__global__ void __launch_bounds__(1024) k_lanczosHorizontal_Buffer(int width, int rows, const float4* source,
                                                                   int sourceWidth, int sourceHeight,
                                                                   cudaSurfaceObject_t pass, float scale, float offset)
{
    horizontalPixel(width, rows, pass, scale, offset, [&](int i, int j) {
        const int column = i < 0 ? 0 : i >= sourceWidth ? sourceWidth - 1 : i;
        const int row = j < 0 ? 0 : j >= sourceHeight ? sourceHeight - 1 : j;
        return source[static_cast<size_t>(row) * static_cast<size_t>(sourceWidth) + static_cast<size_t>(column)];
    });
}

// Taps at the integer positions themselves: with linear filtering each is the mean of the four
// texels around that corner; the texture's addressing supplies texels outside it.
__global__ void __launch_bounds__(1024) k_lanczosHorizontal_Tex(int width, int rows, cudaTextureObject_t source,
                                                                cudaSurfaceObject_t pass, float scale, float offset)
{
    horizontalPixel(width, rows, pass, scale, offset, [&](int i, int j) {
        return tex2D<float4>(source, static_cast<float>(i), static_cast<float>(j));
    });
}

// The vertical pass over the intermediate into the destination, at (x, y) + trunc(offset).
__global__ void __launch_bounds__(1024) k_lanczosVertical(int width, int height, int sourceHeight,
                                                          cudaSurfaceObject_t pass, cudaSurfaceObject_t destination,
                                                          float2 scale, float2 offset)
{
    int x, y;
    if (!threadPixel(width, height, x, y) || !storedAt(x, offset.x, width) || !storedAt(y, offset.y, height))
        return;
    const float4 value = verticalValue(pass, x, y, scale.y, sourceHeight);
    surf2Dwrite(value, destination, surfaceX(x + static_cast<int>(offset.x)), y + static_cast<int>(offset.y));
}

namespace Vexa {

namespace {

constexpr int kFourChannels = 4;

bool validScale(float s) { return std::isfinite(s) && s > 0.0f; }

#if defined(ONDRELLE_GPU_STANDIN)
// The windows of a launch whose passes the stand-in's host paths can take, else nothing.
std::optional<standin::LanczosWindows> hostPathWindows(int width, int height, float2 scale, float2 offset,
                                                       int sourceHeight, cudaSurfaceObject_t pass)
{
    if (!validScale(scale.x) || !validScale(scale.y) || !ondrelle_standin::hostPathsEnabled())
        return std::nullopt;
    const standin::LanczosWindows windows(width, height, scale, offset);
    if (!windows.fitsHostPath() || !windows.storesAny() ||
        !standin::surfaceFits(pass, width, lanczos::passRows(sourceHeight)))
        return std::nullopt;
    return windows;
}

// The horizontal pass's host path; false when the kernel must run instead.
template <auto Kernel, class MakeSource>
bool runHorizontalHostPath(const char* name, int width, int height, float2 scale, float2 offset, int sourceHeight,
                           cudaSurfaceObject_t pass, cudaStream_t stream, MakeSource makeSource)
{
    const auto windows = hostPathWindows(width, height, scale, offset, sourceHeight, pass);
    if (!windows)
        return false;
    std::optional<standin::LanczosSourceRows> source = makeSource(windows->firstTapColumn(), windows->lastTapColumn());
    const int rows = lanczos::passRows(sourceHeight);
    return source && ondrelle_standin::launchHostTasks<Kernel>(
                         name, imageGrid(windows->width(), rows), imageBlock(), 0, stream,
                         standin::LanczosHorizontalRows(*windows, std::move(*source), sourceHeight, pass));
}
#endif

} // namespace

cudaError_t launchLanczosHorizontal(int width, int height, cudaSurfaceObject_t source, int sourceHeight,
                                    cudaSurfaceObject_t pass, float2 scale, float2 offset,
                                    cudaSurfaceBoundaryMode boundaryMode, cudaStream_t stream)
{
    if (width <= 0 || height <= 0)
        return cudaSuccess;
#if defined(ONDRELLE_GPU_STANDIN)
    if (runHorizontalHostPath<k_lanczosHorizontal>(
            "k_lanczosHorizontal", width, height, scale, offset, sourceHeight, pass, stream,
            [&](int iFirst, int iLast) {
                return standin::LanczosSourceRows::fromSurface(source, boundaryMode, iFirst, iLast);
            }))
        return cudaGetLastError();
#endif
    const int rows = lanczos::passRows(sourceHeight);
    ONDRELLE_LAUNCH(k_lanczosHorizontal, imageGrid(width, rows), imageBlock(), 0, stream, width, rows, source, pass,
                    scale.x, offset.x, boundaryMode);
    return cudaGetLastError();
}

cudaError_t launchLanczosHorizontalFromBuffer(int width, int height, const float4* source, int sourceWidth,
                                              int sourceHeight, cudaSurfaceObject_t pass, float2 scale, float2 offset,
                                              cudaStream_t stream)
{
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return cudaSuccess;
#if defined(ONDRELLE_GPU_STANDIN)
    // The frame is device memory, which in the stand-in is the host's.
    if (runHorizontalHostPath<k_lanczosHorizontal_Buffer>(
            "k_lanczosHorizontal_Buffer", width, height, scale, offset, sourceHeight, pass, stream,
            [&](int iFirst, int iLast) -> std::optional<standin::LanczosSourceRows> {
                return standin::LanczosSourceRows::fromBuffer(source, sourceWidth, sourceHeight, iFirst, iLast);
            }))
        return cudaGetLastError();
#endif
    const int rows = lanczos::passRows(sourceHeight);
    ONDRELLE_LAUNCH(k_lanczosHorizontal_Buffer, imageGrid(width, rows), imageBlock(), 0, stream, width, rows, source,
                    sourceWidth, sourceHeight, pass, scale.x, offset.x);
    return cudaGetLastError();
}

cudaError_t launchLanczosVertical(int width, int height, int sourceHeight, cudaSurfaceObject_t pass,
                                  cudaSurfaceObject_t destination, float2 scale, float2 offset, cudaStream_t stream)
{
    if (width <= 0 || height <= 0)
        return cudaSuccess;
#if defined(ONDRELLE_GPU_STANDIN)
    const auto windows = hostPathWindows(width, height, scale, offset, sourceHeight, pass);
    if (windows && standin::surfaceFits(destination, width, height) &&
        ondrelle_standin::launchHostTasks<k_lanczosVertical>(
            "k_lanczosVertical", imageGrid(width, height), imageBlock(), 0, stream,
            standin::LanczosVerticalRows(*windows, sourceHeight, pass, destination)))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH(k_lanczosVertical, imageGrid(width, height), imageBlock(), 0, stream, width, height, sourceHeight,
                    pass, destination, scale, offset);
    return cudaGetLastError();
}

cudaError_t launchLanczosFromSurface(int width, int height, cudaSurfaceObject_t source, int sourceHeight,
                                     cudaSurfaceObject_t pass, cudaSurfaceObject_t destination, float2 scale,
                                     float2 offset, cudaSurfaceBoundaryMode boundaryMode, cudaStream_t stream)
{
    const cudaError_t horizontal =
        launchLanczosHorizontal(width, height, source, sourceHeight, pass, scale, offset, boundaryMode, stream);
    if (horizontal != cudaSuccess)
        return horizontal;
    return launchLanczosVertical(width, height, sourceHeight, pass, destination, scale, offset, stream);
}

cudaError_t launchLanczosFromTexture(int width, int height, cudaTextureObject_t source, int sourceHeight,
                                     cudaSurfaceObject_t pass, cudaSurfaceObject_t destination, float2 scale,
                                     float2 offset, cudaStream_t stream)
{
    if (width <= 0 || height <= 0)
        return cudaSuccess;
#if defined(ONDRELLE_GPU_STANDIN)
    const bool hosted = runHorizontalHostPath<k_lanczosHorizontal_Tex>(
        "k_lanczosHorizontal_Tex", width, height, scale, offset, sourceHeight, pass, stream,
        [&](int iFirst, int iLast) -> std::optional<standin::LanczosSourceRows> {
            return standin::LanczosSourceRows::fromTexture(source, sourceHeight, iFirst, iLast);
        });
#else
    constexpr bool hosted = false;
#endif
    if (!hosted) {
        const int rows = lanczos::passRows(sourceHeight);
        ONDRELLE_LAUNCH(k_lanczosHorizontal_Tex, imageGrid(width, rows), imageBlock(), 0, stream, width, rows,
                        source, pass, scale.x, offset.x);
    }
    const cudaError_t horizontal = cudaGetLastError();
    if (horizontal != cudaSuccess)
        return horizontal;
    return launchLanczosVertical(width, height, sourceHeight, pass, destination, scale, offset, stream);
}

LanczosFilter::LanczosFilter(int device, int width, int height, float2 scale, int channels,
                             cudaSurfaceBoundaryMode boundaryMode)
    : m_device(device), m_width(width), m_height(height), m_channels(channels), m_scale(make_float2(1.0f, 1.0f)),
      m_offset(make_float2(0.0f, 0.0f)), m_boundaryMode(boundaryMode)
{
    if (channels != kFourChannels)
        throw std::invalid_argument("Lanczos filters are built for four channels, not " + std::to_string(channels));
    setTransform(scale, m_offset);
}

void LanczosFilter::resize(int width, int height, cudaSurfaceBoundaryMode boundaryMode)
{
    m_width = width;
    m_height = height;
    m_boundaryMode = boundaryMode;
}

void LanczosFilter::setTransform(float2 scale, float2 offset)
{
    if (!validScale(scale.x) || !validScale(scale.y))
        throw std::invalid_argument("Lanczos scale must be positive");
    m_scale = scale;
    m_offset = offset;
}

void LanczosFilter::resampleInPlace(cudaStream_t stream, TexSurf& image, cudaSurfaceObject_t pass)
{
    if (image.width() != m_width || image.height() != m_height)
        throw std::invalid_argument("Lanczos filter image is " + std::to_string(image.width()) + "x" +
                                    std::to_string(image.height()) + ", the filter " + std::to_string(m_width) + "x" +
                                    std::to_string(m_height));
    // The image is read only by the horizontal pass: the vertical one writes straight into it.
    ONDRELLE_CHECK_CUDA(launchLanczosHorizontal(m_width, m_height, image.surface(), m_height, pass, m_scale, m_offset,
                                                m_boundaryMode, stream));
    ONDRELLE_CHECK_CUDA(launchClearSurface(m_width, m_height, image.surface(), stream));
    ONDRELLE_CHECK_CUDA(
        launchLanczosVertical(m_width, m_height, m_height, pass, image.surface(), m_scale, m_offset, stream));
}

void LanczosFilter::resample(cudaStream_t stream, cudaTextureObject_t source, cudaSurfaceObject_t destination,
                             cudaSurfaceObject_t pass)
{
    ONDRELLE_CHECK_CUDA(launchClearSurface(m_width, m_height, destination, stream));
    ONDRELLE_CHECK_CUDA(launchLanczosFromTexture(m_width, m_height, source, m_height, pass, destination, m_scale, m_offset, stream));
}

} // namespace Vexa
