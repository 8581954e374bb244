#pragma once
// A separable 2D Gaussian blur of four-channel images, with an image pyramid for large σ: the
// low-pass filter of the frequency blends.

#include "Filters/GaussianMath.h"
#include "Filters/SpatialFilterPool_Cuda.h"
#include "Textures/TexSurf_Cuda.h"

#include <cuda_runtime.h>

#include <memory>

namespace Vexa {

class GaussianFilter {
public:
    // Acquires the pool's set for the size, with its pyramid levels; an empty answer from the
    // pool is logged and thrown as std::runtime_error. Only four channels are built.
    GaussianFilter(int device, ISpatialFilterPool& pool, int width, int height, float sigma, int channels = 4);

    // Derives σ′, the radius, the downsample factor and the extra tiles. A σ of 0 or less (or
    // NaN) leaves apply() a plain copy.
    void setSigma(float sigma);
    void resize(ISpatialFilterPool& pool, int width, int height);
    // Drops this filter's hold on its buffer set; apply() needs a resize() afterwards.
    void release(ISpatialFilterPool& pool);

    // target ← blur(inputBuffer); `target` is width × height with normalised coordinates.
    // Launch errors are logged, as for every pipeline launch.
    void apply(cudaStream_t stream, const float4* inputBuffer, TexSurf& target);

    int device() const { return m_device; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int channels() const { return m_channels; }
    float sigma() const { return m_sigma; }
    float workingSigma() const { return m_plan.workingSigma; }
    int radius() const { return m_plan.radius; }
    int downsampleFactor() const { return m_plan.downsampleFactor; }
    int extraTiles() const { return m_plan.extraTiles; }

private:
    void acquireSet(ISpatialFilterPool& pool);
    void blurAtFullSize(cudaStream_t stream, TexSurf& target, const gaussian::GaussianPlan& plan);
    void blurThroughPyramid(cudaStream_t stream, TexSurf& target);

    int m_device;
    int m_width;
    int m_height;
    int m_channels;
    float m_sigma = 0.0f;
    gaussian::GaussianPlan m_plan;
    std::shared_ptr<ISpatialBufferSet> m_set;
};

// One pass along rows (k_gaussianFilterH) or columns (k_gaussianFilterV) of a width × height
// image from a normalised-coordinate texture into a surface: blocks of 1024 threads on one
// row or column. Returns cudaGetLastError().
cudaError_t launchGaussianPass(bool alongColumns, int width, int height, cudaTextureObject_t source,
                               cudaSurfaceObject_t destination, int radius, float sigma, int extraTiles,
                               cudaStream_t stream);
// k_halfResDown into an outputWidth × outputHeight surface.
cudaError_t launchHalfResDown(int outputWidth, int outputHeight, cudaTextureObject_t source,
                              cudaSurfaceObject_t destination, cudaStream_t stream);
// k_halfResUp from a sourceWidth × sourceHeight texture.
cudaError_t launchHalfResUp(int sourceWidth, int sourceHeight, cudaTextureObject_t source,
                            cudaSurfaceObject_t destination, cudaStream_t stream);

} // namespace Vexa
