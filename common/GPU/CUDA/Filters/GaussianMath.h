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

// The weights of taps 0, 1, 2, … of a pass in order. w(i) = w(i − 1)·r(i − 1) with
// r(i) = e^(−(2i + 1)/2σ²) = r(i − 1)·e^(−1/σ²): two multiplications per tap instead of an
// exponential, re-anchored every kAnchorTaps taps so the rounding of the products stays below
// 1e-5.
class GaussianTapWeights {
public:
    static constexpr int kAnchorTaps = 16;

    __host__ __device__ explicit GaussianTapWeights(float sigma)
        : m_sigma(sigma),
          m_twoSigmaSquared(2.0f * sigma * sigma),
          m_b(expf(-2.0f / m_twoSigmaSquared)),
          m_ratio(expf(-1.0f / m_twoSigmaSquared)),
          m_weight(1.0f / (sigma * kSqrtTwoPi))
    {
    }

    // The weight of tap 0.
    __host__ __device__ float centre() const { return 1.0f / (m_sigma * kSqrtTwoPi); }

    // The weight of tap i, called for i = 1, 2, … in turn.
    __host__ __device__ float next(int i)
    {
        if (i % kAnchorTaps == 0) {
            m_weight = gaussianWeight(i, m_sigma);
            m_ratio = expf(-static_cast<float>(2 * i + 1) / m_twoSigmaSquared);
        } else {
            m_weight *= m_ratio;
            m_ratio *= m_b;
        }
        return m_weight;
    }

private:
    float m_sigma;
    float m_twoSigmaSquared;
    float m_b;
    float m_ratio;
    float m_weight;
};

// Decimation: output (x, y) of a half-size level takes source texel (2x, 2y), addressed in
// the half-size level's own normalised coordinates.
__host__ __device__ inline float decimatedCentre(int i, int n)
{
    return (2.0f * static_cast<float>(i) + 0.5f) / (2.0f * static_cast<float>(n));
}

__host__ __device__ inline float4 opaque(float4 c) { return make_float4(c.x, c.y, c.z, 1.0f); }

__host__ __device__ inline float4 midpoint(float4 a, float4 b)
{
    return make_float4((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, 1.0f);
}

// The mass of the normalised Gaussian beyond `offset`: stands in for every tap past the image
// edge once a radius is wider than a tile.
__host__ __device__ inline float gaussianTailMass(int offset, float sigma)
{
    return 0.5f * (1.0f - erff(static_cast<float>(offset) / (sigma * kSqrtTwo)));
}

} // namespace Vexa::gaussian
