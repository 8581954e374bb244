#pragma once
// The luminance-preserving smoothing of 3D tables: luminance is smoothed with the full radius
// everywhere, colour only as far from a node as the node lies from the grey diagonal, and the
// smoothed colour is rescaled to the smoothed luminance. Grey nodes keep their own colour.

#include <cuda_runtime.h>

namespace Vexa::lutgaussian {

constexpr float kLumaRed = 0.27222872f;
constexpr float kLumaGreen = 0.67408174f;
constexpr float kLumaBlue = 0.053689517f;
constexpr float kInverseSqrtTwoPi = 0.398942292f;
// At or below this luminance a smoothed colour has no usable direction.
constexpr float kDarkLuminance = 0.0001f;
constexpr int kMaxRadius = 1024;

__host__ __device__ inline float luminance(float4 c) { return kLumaRed * c.x + kLumaGreen * c.y + kLumaBlue * c.z; }

__host__ __device__ inline int absInt(int v) { return v < 0 ? -v : v; }

// Lattice steps from node (i, j, k) to the grey diagonal.
__host__ __device__ inline int greyDistance(int i, int j, int k)
{
    const int a = absInt(i - j), b = absInt(j - k), c = absInt(k - i);
    return a > b ? (a > c ? a : c) : (b > c ? b : c);
}

__host__ __device__ inline float weight(int t, float sigma)
{
    const float x = static_cast<float>(t);
    return expf(-(x * x) / (2.0f * sigma * sigma)) * kInverseSqrtTwoPi / sigma;
}

// The node's new value from its smoothed colour c′ and smoothed luminance Y′. Both values are
// computed and one is picked, without a branch, so a row of nodes can run it at once.
__host__ __device__ inline float4 rescaleToLuminance(float4 smoothedColour, float smoothedLuminance)
{
    const float y = luminance(smoothedColour);
    const bool coloured = y > kDarkLuminance;
    const float scale = smoothedLuminance / y;
    return make_float4(coloured ? smoothedColour.x * scale : smoothedLuminance,
                       coloured ? smoothedColour.y * scale : smoothedLuminance,
                       coloured ? smoothedColour.z * scale : smoothedLuminance, 1.0f);
}

// Node index along an axis of n nodes, mirrored beyond the ends as a mirror-addressed texture
// reads it: −1 → 0, n → n − 1.
__host__ __device__ inline int mirrorIndex(int i, int n)
{
    const int period = 2 * n;
    int m = i % period;
    if (m < 0)
        m += period;
    return m < n ? m : period - 1 - m;
}

// One pass at node (i, j, k) along the axis whose samples `sampleAt(t)` returns (t = −r … r).
template <class Sample>
__host__ __device__ inline float4 smoothNode(int i, int j, int k, int radius, float sigma, Sample sampleAt)
{
    const int fullRadius = radius < kMaxRadius ? radius : kMaxRadius;
    const int grey = greyDistance(i, j, k);
    const int colourRadius = fullRadius < grey ? fullRadius : grey;
    float lumaSum = 0.0f, lumaWeights = 0.0f;
    float4 colourSum = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
    float colourWeights = 0.0f;
    for (int t = 0; t <= fullRadius; ++t) {
        const float w = weight(t, sigma);
        for (int side = t == 0 ? 1 : -1; side <= 1; side += 2) {
            const float4 c = sampleAt(side * t);
            lumaSum += w * luminance(c);
            lumaWeights += w;
            if (t <= colourRadius) {
                colourSum.x += w * c.x;
                colourSum.y += w * c.y;
                colourSum.z += w * c.z;
                colourWeights += w;
            }
        }
    }
    const float4 smoothedColour =
        make_float4(colourSum.x / colourWeights, colourSum.y / colourWeights, colourSum.z / colourWeights, 1.0f);
    return rescaleToLuminance(smoothedColour, lumaSum / lumaWeights);
}

} // namespace Vexa::lutgaussian
