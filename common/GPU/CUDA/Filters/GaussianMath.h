#pragma once
// The Gaussian blur's numbers, shared by its kernels, its host-side set-up and the tests.

#include <cuda_runtime.h>

#include <cmath>

namespace Vexa::gaussian {

constexpr float kSqrtTwoPi = 2.50662827f;
constexpr float kSqrtTwo = 1.41421356f;
// Threads of one pass block, and the widest radius one shared-memory tile covers.
constexpr int kPassTile = 1024;
// From this σ on, the blur runs on a 1/2, 1/4 or 1/8 image.
constexpr float kHalfSizeSigma = 20.0f;
constexpr float kQuarterSizeSigma = 40.0f;
constexpr float kEighthSizeSigma = 80.0f;

struct GaussianPlan {
    float workingSigma = 0.0f; // σ′, the σ at the working resolution
    int radius = 1;
    int downsampleFactor = 0; // 0 (full size), 2, 4 or 8
    int extraTiles = 0;       // tiles beyond the first one, for radii over kPassTile
};

__host__ __device__ inline int radiusForSigma(float sigma)
{
    const int radius = static_cast<int>(ceilf(3.0f * sigma));
    return radius > 1 ? radius : 1;
}

inline int downsampleFactorFor(float sigma)
{
    if (!(sigma >= kHalfSizeSigma))
        return 0;
    return sigma < kQuarterSizeSigma ? 2 : (sigma < kEighthSizeSigma ? 4 : 8);
}

// The blur of σ run on an image reduced by `downsampleFactor` (0: full size).
inline GaussianPlan planAtFactor(float sigma, int downsampleFactor)
{
    GaussianPlan plan;
    plan.downsampleFactor = downsampleFactor;
    plan.workingSigma = downsampleFactor > 0 ? sigma / static_cast<float>(downsampleFactor) : sigma;
    plan.radius = radiusForSigma(plan.workingSigma);
    plan.extraTiles = plan.radius / kPassTile;
    return plan;
}

inline GaussianPlan planGaussian(float sigma) { return planAtFactor(sigma, downsampleFactorFor(sigma)); }

// 0, 1, 2 or 3 halvings for factor 0, 2, 4 or 8.
constexpr int pyramidDepth(int downsampleFactor)
{
    return downsampleFactor >= 8 ? 3 : (downsampleFactor >= 4 ? 2 : (downsampleFactor >= 2 ? 1 : 0));
}

__host__ __device__ inline float gaussianWeight(int offset, float sigma)
{
    const float t = static_cast<float>(offset);
    return expf(-(t * t) / (2.0f * sigma * sigma)) / (sigma * kSqrtTwoPi);
}

// The mass of the normalised Gaussian beyond `offset`: stands in for every tap past the image
// edge once a radius is wider than a tile.
__host__ __device__ inline float gaussianTailMass(int offset, float sigma)
{
    return 0.5f * (1.0f - erff(static_cast<float>(offset) / (sigma * kSqrtTwo)));
}

} // namespace Vexa::gaussian
