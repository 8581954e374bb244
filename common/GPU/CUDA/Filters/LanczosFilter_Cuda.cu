#include "Filters/LanczosFilter_Cuda.h"

#include "Errors/CudaErrorCheck.h"
#include "Filters/LanczosMath.h"
#include "Kernels/ImageGrid.h"
#include "Kernels/SpatialKernels_Cuda.h"
#include "Log/LogMessage.h"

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

// Writes the resampled pixel (x, y) at (x, y) + trunc(offset); a destination outside the
// image is skipped, so no two threads ever write one pixel.
template <class Fetch>
__device__ __forceinline__ void lanczosPixel(int width, int height, cudaSurfaceObject_t destination, float2 scale,
                                             float2 offset, Fetch fetch)
{
    int x, y;
    if (!threadPixel(width, height, x, y))
        return;
    const int toX = x + static_cast<int>(offset.x);
    const int toY = y + static_cast<int>(offset.y);
    if (toX < 0 || toX >= width || toY < 0 || toY >= height)
        return;
    surf2Dwrite(Vexa::lanczos::resamplePixel(x, y, scale, fetch), destination, surfaceX(toX), toY);
}

} // namespace

__global__ void __launch_bounds__(1024) k_lanczosFilter(int width, int height, cudaSurfaceObject_t source,
                                                        cudaSurfaceObject_t destination, float2 scale, float2 offset,
                                                        cudaSurfaceBoundaryMode boundaryMode)
{
    lanczosPixel(width, height, destination, scale, offset,
                 [&](int i, int j) { return surf2Dread<float4>(source, surfaceX(i), j, boundaryMode); });
}

// Taps at the integer positions themselves: with linear filtering each is the mean of the four
// texels around that corner; the texture's addressing supplies texels outside it.
__global__ void __launch_bounds__(1024) k_lanczosFilter_Tex(int width, int height, cudaTextureObject_t source,
                                                            cudaSurfaceObject_t destination, float2 scale,
                                                            float2 offset, cudaSurfaceBoundaryMode)
{
    lanczosPixel(width, height, destination, scale, offset, [&](int i, int j) {
        return tex2D<float4>(source, static_cast<float>(i), static_cast<float>(j));
    });
}

namespace Vexa {

namespace {

constexpr int kFourChannels = 4;

bool validScale(float s) { return std::isfinite(s) && s > 0.0f; }

#if defined(ONDRELLE_GPU_STANDIN)
// The stand-in's host path of a Lanczos launch; false when the kernel must run instead.
template <auto Kernel, class MakeTaps>
bool runLanczosHostPath(const char* name, int width, int height, float2 scale, float2 offset,
                        cudaSurfaceObject_t destination, cudaStream_t stream, MakeTaps makeTaps)
{
    const standin::LanczosWindows windows(width, height, scale, offset);
    if (!windows.fitsHostPath() || !standin::surfaceFits(destination, width, height) ||
        !ondrelle_standin::hostPathsEnabled())
        return false;
    std::optional<standin::LanczosTaps> taps = standin::LanczosTaps();
    if (windows.storesAny())
        taps = makeTaps(windows.firstTapColumn(), windows.lastTapColumn(), windows.firstTapRow(), windows.lastTapRow());
    return taps && ondrelle_standin::launchHostTasks<Kernel>(name, imageGrid(width, height), imageBlock(), 0, stream,
                                                             standin::LanczosRows(windows, std::move(*taps),
                                                                                  destination));
}
#endif

} // namespace

cudaError_t launchLanczosFromSurface(int width, int height, cudaSurfaceObject_t source, cudaSurfaceObject_t destination,
                                     float2 scale, float2 offset, cudaSurfaceBoundaryMode boundaryMode,
                                     cudaStream_t stream)
{
    if (width <= 0 || height <= 0)
        return cudaSuccess;
#if defined(ONDRELLE_GPU_STANDIN)
    if (validScale(scale.x) && validScale(scale.y) &&
        runLanczosHostPath<k_lanczosFilter>("k_lanczosFilter", width, height, scale, offset, destination, stream,
                                            [&](int iFirst, int iLast, int jFirst, int jLast) {
                                                return standin::LanczosTaps::fromSurface(source, boundaryMode, iFirst,
                                                                                         iLast, jFirst, jLast);
                                            }))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH(k_lanczosFilter, imageGrid(width, height), imageBlock(), 0, stream, width, height, source,
                    destination, scale, offset, boundaryMode);
    return cudaGetLastError();
}

cudaError_t launchLanczosFromTexture(int width, int height, cudaTextureObject_t source, cudaSurfaceObject_t destination,
                                     float2 scale, float2 offset, cudaSurfaceBoundaryMode boundaryMode,
                                     cudaStream_t stream)
{
    if (width <= 0 || height <= 0)
        return cudaSuccess;
#if defined(ONDRELLE_GPU_STANDIN)
    if (validScale(scale.x) && validScale(scale.y) &&
        runLanczosHostPath<k_lanczosFilter_Tex>(
            "k_lanczosFilter_Tex", width, height, scale, offset, destination, stream,
            [&](int iFirst, int iLast, int jFirst, int jLast) -> std::optional<standin::LanczosTaps> {
                return standin::LanczosTaps::fromTexture(source, iFirst, iLast, jFirst, jLast);
            }))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH(k_lanczosFilter_Tex, imageGrid(width, height), imageBlock(), 0, stream, width, height, source,
                    destination, scale, offset, boundaryMode);
    return cudaGetLastError();
}

LanczosFilter::LanczosFilter(int device, ISpatialFilterPool& pool, int width, int height, float2 scale, int channels,
                             cudaSurfaceBoundaryMode boundaryMode)
    : m_device(device), m_width(width), m_height(height), m_channels(channels), m_scale(make_float2(1.0f, 1.0f)),
      m_offset(make_float2(0.0f, 0.0f)), m_boundaryMode(boundaryMode)
{
    if (channels != kFourChannels)
        throw std::invalid_argument("Lanczos filters are built for four channels, not " + std::to_string(channels));
    setTransform(scale, m_offset);
    acquireSet(pool);
}

void LanczosFilter::resize(ISpatialFilterPool& pool, int width, int height, cudaSurfaceBoundaryMode boundaryMode)
{
    if (m_set) {
        m_set.reset();
        pool.requestPurge();
    }
    m_width = width;
    m_height = height;
    m_boundaryMode = boundaryMode;
    acquireSet(pool);
}

void LanczosFilter::release(ISpatialFilterPool&) { m_set.reset(); }

void LanczosFilter::setTransform(float2 scale, float2 offset)
{
    if (!validScale(scale.x) || !validScale(scale.y))
        throw std::invalid_argument("Lanczos scale must be positive");
    m_scale = scale;
    m_offset = offset;
}

void LanczosFilter::acquireSet(ISpatialFilterPool& pool)
{
    m_set = pool.acquire(SpatialBufferKey{m_width, m_height, spatialFormatForChannels(m_channels)}, false);
    if (!m_set) {
        const char* const message = "Failed to acquire Lanczos buffer set";
        logMessage(message, LogLevel::error);
        throw std::runtime_error(message);
    }
}

void LanczosFilter::resampleInPlace(cudaStream_t stream, TexSurf& image)
{
    if (!m_set)
        throw std::logic_error("Lanczos filter used after its buffer set was released");
    if (image.width() != m_width || image.height() != m_height)
        throw std::invalid_argument("Lanczos filter image is " + std::to_string(image.width()) + "x" +
                                    std::to_string(image.height()) + ", the filter " + std::to_string(m_width) + "x" +
                                    std::to_string(m_height));
    TexSurf& scratch = m_set->main();
    ONDRELLE_CHECK_CUDA(launchClearSurface(m_width, m_height, scratch.surface(), stream));
    ONDRELLE_CHECK_CUDA(launchLanczosFromSurface(m_width, m_height, image.surface(), scratch.surface(), m_scale,
                                                 m_offset, m_boundaryMode, stream));
    ONDRELLE_CHECK_CUDA(launchWriteTextureToSurface(m_width, m_height, scratch.texture(), image.surface(), stream));
}

void LanczosFilter::resample(cudaStream_t stream, cudaTextureObject_t source, cudaSurfaceObject_t destination)
{
    ONDRELLE_CHECK_CUDA(launchClearSurface(m_width, m_height, destination, stream));
    ONDRELLE_CHECK_CUDA(launchLanczosFromTexture(m_width, m_height, source, destination, m_scale, m_offset,
                                                 m_boundaryMode, stream));
}

} // namespace Vexa
