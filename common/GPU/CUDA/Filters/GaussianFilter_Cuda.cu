#include "Filters/GaussianFilter_Cuda.h"

#include "Errors/CudaErrorCheck.h"
#include "Kernels/ImageGrid.h"
#include "Kernels/SharedTile.h"
#include "Kernels/SpatialKernels_Cuda.h"
#include "Log/LogMessage.h"

#include <OndrelleLaunch.h>

#if defined(ONDRELLE_GPU_STANDIN)
#include "Filters/GaussianRows_StandIn.h"
#endif

#include <cmath>
#include <stdexcept>
#include <string>

using Vexa::surfaceX;
using Vexa::texelCentre;
using Vexa::threadPixel;
using Vexa::gaussian::gaussianTailMass;
using Vexa::gaussian::GaussianTapWeights;
using Vexa::gaussian::gaussianWeight;
using Vexa::gaussian::kPassTile;
using Vexa::gaussian::decimatedCentre;
using Vexa::gaussian::midpoint;
using Vexa::gaussian::opaque;

namespace {

template <bool AlongColumns>
__device__ __forceinline__ float4 fetchAlong(cudaTextureObject_t source, int position, int line, int width, int height)
{
    return AlongColumns ? tex2D<float4>(source, texelCentre(line, width), texelCentre(position, height))
                        : tex2D<float4>(source, texelCentre(position, width), texelCentre(line, height));
}

__device__ __forceinline__ void accumulate(float4& sum, float& weightSum, float weight, float4 colour)
{
    sum.x += weight * colour.x;
    sum.y += weight * colour.y;
    sum.z += weight * colour.z;
    weightSum += weight;
}

// One block covers kPassTile consecutive pixels of one row (or column). The tile holds them
// with `radius` neighbours on each side, read through the texture so its addressing supplies
// pixels beyond the edges. Radii beyond one tile reload the tile, one side at a time, and stop
// each side at the edge with the Gaussian's remaining mass.
template <bool AlongColumns>
__device__ __forceinline__ void gaussianPass(int width, int height, cudaTextureObject_t source,
                                             cudaSurfaceObject_t destination, int radius, float sigma, int extraTiles)
{
    ONDRELLE_SHARED_TILE(float4, tile, 3 * kPassTile);
    const int lane = static_cast<int>(AlongColumns ? threadIdx.y : threadIdx.x);
    const int line = static_cast<int>(AlongColumns ? blockIdx.x : blockIdx.y);
    const int start = static_cast<int>(AlongColumns ? blockIdx.y : blockIdx.x) * kPassTile;
    const int length = AlongColumns ? height : width;
    const int position = start + lane;
    const int tileRadius = min(radius, kPassTile);
    const auto fetch = [&](int at) { return fetchAlong<AlongColumns>(source, at, line, width, height); };

    tile[tileRadius + lane] = fetch(position);
    if (lane < tileRadius) {
        tile[lane] = fetch(start - tileRadius + lane);
        tile[tileRadius + kPassTile + lane] = fetch(start + kPassTile + lane);
    }
    __syncthreads();

    const bool active = position < length;
    float4 sum = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
    float weightSum = 0.0f;
    if (active) {
        GaussianTapWeights weights(sigma);
        const int centre = tileRadius + lane;
        accumulate(sum, weightSum, weights.centre(), tile[centre]);
        for (int i = 1; i <= tileRadius; ++i) {
            const float weight = weights.next(i);
            accumulate(sum, weightSum, weight, tile[centre - i]);
            accumulate(sum, weightSum, weight, tile[centre + i]);
        }
    }

    bool open[2] = {true, true};
    for (int k = 1; k <= extraTiles; ++k) {
        const int nearest = k * kPassTile + 1;
        const int farthest = min((k + 1) * kPassTile, radius);
        for (int side = 0; side < 2; ++side) {
            const int base = side == 0 ? start - (k + 1) * kPassTile : start + nearest;
            __syncthreads();
            tile[lane] = fetch(base + lane);
            tile[lane + kPassTile] = fetch(base + kPassTile + lane);
            __syncthreads();
            if (!active || !open[side])
                continue;
            for (int i = nearest; i <= farthest; ++i) {
                const int at = side == 0 ? position - i : position + i;
                const float4 colour = tile[at - base];
                if (at < 0 || at >= length) {
                    accumulate(sum, weightSum, gaussianTailMass(i, sigma), colour);
                    open[side] = false;
                    break;
                }
                accumulate(sum, weightSum, gaussianWeight(i, sigma), colour);
            }
        }
    }
    if (!active)
        return;
    const float inverse = 1.0f / weightSum;
    const float4 result = make_float4(sum.x * inverse, sum.y * inverse, sum.z * inverse, inverse);
    const int x = AlongColumns ? line : position;
    const int y = AlongColumns ? position : line;
    surf2Dwrite(result, destination, surfaceX(x), y);
}

} // namespace

__global__ void __launch_bounds__(1024) k_gaussianFilterH(int width, int height, cudaTextureObject_t source,
                                                          cudaSurfaceObject_t destination, int radius, float sigma,
                                                          int extraTiles)
{
    gaussianPass<false>(width, height, source, destination, radius, sigma, extraTiles);
}
ONDRELLE_KERNEL_USES_BARRIER(k_gaussianFilterH);

__global__ void __launch_bounds__(1024) k_gaussianFilterV(int width, int height, cudaTextureObject_t source,
                                                          cudaSurfaceObject_t destination, int radius, float sigma,
                                                          int extraTiles)
{
    gaussianPass<true>(width, height, source, destination, radius, sigma, extraTiles);
}
ONDRELLE_KERNEL_USES_BARRIER(k_gaussianFilterV);

// Decimation without averaging: output (x, y) takes source texel (2x, 2y).
__global__ void __launch_bounds__(1024) k_halfResDown(int width, int height, cudaTextureObject_t source,
                                                      cudaSurfaceObject_t destination)
{
    int x, y;
    if (!threadPixel(width, height, x, y))
        return;
    surf2Dwrite(tex2D<float4>(source, decimatedCentre(x, width), decimatedCentre(y, height)), destination,
                surfaceX(x), y);
}

// Each source texel becomes 2 × 2 output pixels interpolated towards its right and lower
// neighbours (the texture's clamp supplies them at the edges).
__global__ void __launch_bounds__(1024) k_halfResUp(int width, int height, cudaTextureObject_t source,
                                                    cudaSurfaceObject_t destination)
{
    int x, y;
    if (!threadPixel(width, height, x, y))
        return;
    const float u0 = texelCentre(x, width), u1 = texelCentre(x + 1, width);
    const float v0 = texelCentre(y, height), v1 = texelCentre(y + 1, height);
    const float4 c00 = tex2D<float4>(source, u0, v0);
    const float4 c10 = tex2D<float4>(source, u1, v0);
    const float4 c01 = tex2D<float4>(source, u0, v1);
    const float4 c11 = tex2D<float4>(source, u1, v1);
    surf2Dwrite(opaque(c00), destination, surfaceX(2 * x), 2 * y);
    surf2Dwrite(midpoint(c00, c10), destination, surfaceX(2 * x + 1), 2 * y);
    surf2Dwrite(midpoint(c00, c01), destination, surfaceX(2 * x), 2 * y + 1);
    surf2Dwrite(midpoint(midpoint(c00, c10), midpoint(c01, c11)), destination, surfaceX(2 * x + 1), 2 * y + 1);
}

namespace Vexa {

namespace {

constexpr int kFourChannels = 4;
constexpr int kLevelWorkOffset = 3; // level(i + 3) is the work copy of level(i)

bool blurs(float sigma) { return sigma > 0.0f; } // false for NaN as well

} // namespace

cudaError_t launchGaussianPass(bool alongColumns, int width, int height, cudaTextureObject_t source,
                               cudaSurfaceObject_t destination, int radius, float sigma, int extraTiles,
                               cudaStream_t stream)
{
    if (width <= 0 || height <= 0)
        return cudaSuccess;
    const auto tiles = [](int n) { return static_cast<unsigned>((n + kPassTile - 1) / kPassTile); };
    const dim3 columnsGrid(static_cast<unsigned>(width), tiles(height), 1), columnsBlock(1, kPassTile, 1);
    const dim3 rowsGrid(tiles(width), static_cast<unsigned>(height), 1), rowsBlock(kPassTile, 1, 1);
#if defined(ONDRELLE_GPU_STANDIN)
    // Radii beyond one tile (σ′ over about 340) stay with the kernel's tile reloads.
    if (radius >= 0 && radius <= kPassTile && standin::surfaceFits(destination, width, height)) {
        const standin::GaussianPassRows pass(alongColumns, width, height, source, destination, radius, sigma);
        const bool ran = alongColumns ? ondrelle_standin::launchHostTasks<k_gaussianFilterV>(
                                            "k_gaussianFilterV", columnsGrid, columnsBlock, 0, stream, pass)
                                      : ondrelle_standin::launchHostTasks<k_gaussianFilterH>(
                                            "k_gaussianFilterH", rowsGrid, rowsBlock, 0, stream, pass);
        if (ran)
            return cudaGetLastError();
    }
#endif
    if (alongColumns) {
        ONDRELLE_LAUNCH(k_gaussianFilterV, columnsGrid, columnsBlock, 0, stream, width, height, source, destination,
                        radius, sigma, extraTiles);
    } else {
        ONDRELLE_LAUNCH(k_gaussianFilterH, rowsGrid, rowsBlock, 0, stream, width, height, source, destination, radius,
                        sigma, extraTiles);
    }
    return cudaGetLastError();
}

cudaError_t launchHalfResDown(int outputWidth, int outputHeight, cudaTextureObject_t source,
                              cudaSurfaceObject_t destination, cudaStream_t stream)
{
    if (outputWidth <= 0 || outputHeight <= 0)
        return cudaSuccess;
#if defined(ONDRELLE_GPU_STANDIN)
    if (standin::surfaceFits(destination, outputWidth, outputHeight) &&
        ondrelle_standin::launchHostTasks<k_halfResDown>(
            "k_halfResDown", imageGrid(outputWidth, outputHeight), imageBlock(), 0, stream,
            standin::SampledCopyRows(source, standin::footprints(source, 0, outputWidth, decimatedCentre),
                                     standin::footprints(source, 1, outputHeight, decimatedCentre), outputWidth,
                                     outputHeight, [=](int y, int) { return ondrelle_standin::surfaceRow(destination, y); })))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH(k_halfResDown, imageGrid(outputWidth, outputHeight), imageBlock(), 0, stream, outputWidth,
                    outputHeight, source, destination);
    return cudaGetLastError();
}

cudaError_t launchHalfResUp(int sourceWidth, int sourceHeight, cudaTextureObject_t source,
                            cudaSurfaceObject_t destination, cudaStream_t stream)
{
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return cudaSuccess;
#if defined(ONDRELLE_GPU_STANDIN)
    if (standin::surfaceFits(destination, 2 * sourceWidth, 2 * sourceHeight) &&
        ondrelle_standin::launchHostTasks<k_halfResUp>(
            "k_halfResUp", imageGrid(sourceWidth, sourceHeight), imageBlock(), 0, stream,
            standin::EnlargementRows(sourceWidth, sourceHeight, source, destination)))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH(k_halfResUp, imageGrid(sourceWidth, sourceHeight), imageBlock(), 0, stream, sourceWidth,
                    sourceHeight, source, destination);
    return cudaGetLastError();
}

GaussianFilter::GaussianFilter(int device, ISpatialFilterPool& pool, int width, int height, float sigma, int channels)
    : m_device(device), m_width(width), m_height(height), m_channels(channels)
{
    if (channels != kFourChannels)
        throw std::invalid_argument("Gaussian filters are built for four channels, not " + std::to_string(channels));
    acquireSet(pool);
    setSigma(sigma);
}

void GaussianFilter::setSigma(float sigma)
{
    m_sigma = sigma;
    m_plan = blurs(sigma) ? gaussian::planGaussian(sigma) : gaussian::GaussianPlan{};
}

void GaussianFilter::resize(ISpatialFilterPool& pool, int width, int height)
{
    if (m_set) {
        m_set.reset();
        pool.requestPurge();
    }
    m_width = width;
    m_height = height;
    acquireSet(pool);
}

void GaussianFilter::release(ISpatialFilterPool&) { m_set.reset(); }

void GaussianFilter::acquireSet(ISpatialFilterPool& pool)
{
    m_set = pool.acquire(SpatialBufferKey{m_width, m_height, spatialFormatForChannels(m_channels)}, true);
    if (!m_set) {
        const char* const message = "Failed to acquire Gaussian buffer set";
        logMessage(message, LogLevel::error);
        throw std::runtime_error(message);
    }
}

void GaussianFilter::apply(cudaStream_t stream, const float4* inputBuffer, TexSurf& target)
{
    if (!m_set || !m_set->hasDownsample())
        throw std::logic_error("Gaussian filter used after its buffer set was released");
    if (target.width() != m_width || target.height() != m_height)
        throw std::invalid_argument("Gaussian filter target is " + std::to_string(target.width()) + "x" +
                                    std::to_string(target.height()) + ", the filter " + std::to_string(m_width) +
                                    "x" + std::to_string(m_height));
    ONDRELLE_CHECK_CUDA(launchWriteBuffToSurface(m_width, m_height, inputBuffer, target.surface(), stream));
    if (!blurs(m_sigma))
        return;
    // An image too small for its pyramid blurs at full size with the σ asked for.
    const int depth = gaussian::pyramidDepth(m_plan.downsampleFactor);
    if (depth > 0 && (m_width >> depth) > 0 && (m_height >> depth) > 0)
        blurThroughPyramid(stream, target);
    else
        blurAtFullSize(stream, target, gaussian::planAtFactor(m_sigma, 0));
}

void GaussianFilter::blurAtFullSize(cudaStream_t stream, TexSurf& target, const gaussian::GaussianPlan& plan)
{
    TexSurf& rows = m_set->main();
    ONDRELLE_CHECK_CUDA(launchGaussianPass(false, m_width, m_height, target.texture(), rows.surface(), plan.radius,
                                           plan.workingSigma, plan.extraTiles, stream));
    ONDRELLE_CHECK_CUDA(launchGaussianPass(true, m_width, m_height, rows.texture(), target.surface(), plan.radius,
                                           plan.workingSigma, plan.extraTiles, stream));
}

void GaussianFilter::blurThroughPyramid(cudaStream_t stream, TexSurf& target)
{
    const int depth = gaussian::pyramidDepth(m_plan.downsampleFactor);
    const TexSurf* above = &target;
    for (int level = 1; level <= depth; ++level) {
        TexSurf& below = m_set->level(level - 1);
        ONDRELLE_CHECK_CUDA(launchHalfResDown(below.width(), below.height(), above->texture(), below.surface(), stream));
        above = &below;
    }

    TexSurf& smallest = m_set->level(depth - 1);
    TexSurf& work = m_set->level(depth - 1 + kLevelWorkOffset);
    ONDRELLE_CHECK_CUDA(launchGaussianPass(false, smallest.width(), smallest.height(), smallest.texture(),
                                           work.surface(), m_plan.radius, m_plan.workingSigma, m_plan.extraTiles,
                                           stream));
    ONDRELLE_CHECK_CUDA(launchGaussianPass(true, smallest.width(), smallest.height(), work.texture(),
                                           smallest.surface(), m_plan.radius, m_plan.workingSigma,
                                           m_plan.extraTiles, stream));

    for (int level = depth; level >= 1; --level) {
        TexSurf& from = m_set->level(level - 1);
        TexSurf& to = level > 1 ? m_set->level(level - 2) : target;
        ONDRELLE_CHECK_CUDA(launchHalfResUp(from.width(), from.height(), from.texture(), to.surface(), stream));
    }
}

} // namespace Vexa
