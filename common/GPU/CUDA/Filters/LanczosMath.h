#pragma once
// Lanczos-3 resampling weights and the tap window, shared by the kernels and the tests.

#include <cuda_runtime.h>

#include <cmath>

namespace Vexa::lanczos {

constexpr float kLobes = 3.0f;
constexpr float kPi = 3.14159265358979f;

// sin(πt), exactly 0 at every integer t, so a tap on a whole texel weighs exactly nothing and
// resampling at scale 1 is an exact copy.
__host__ __device__ inline float sinPi(float t)
{
    const float r = t - 2.0f * rintf(0.5f * t); // in [−1, 1]
    const float a = fabsf(r);
    const float s = sinf(kPi * (a > 0.5f ? 1.0f - a : a));
    return r < 0.0f ? -s : s;
}

__host__ __device__ inline float sinc(float t) { return t == 0.0f ? 1.0f : sinPi(t) / (kPi * t); }

// L(t) = sinc(t)·sinc(t/3) inside the three lobes, 0 outside.
__host__ __device__ inline float kernel(float t) { return fabsf(t) < kLobes ? sinc(t) * sinc(t / kLobes) : 0.0f; }

// The filter's stretch on one axis: shrinking widens the kernel, enlarging keeps it.
__host__ __device__ inline float filterScale(float scale) { return scale < 1.0f ? scale : 1.0f; }

// n = ⌈3/a⌉; the taps are ⌊u⌋ + m for −n < m ≤ n, the 2n positions whose kernel argument
// can be non-zero.
__host__ __device__ inline int halfWidth(float scale) { return static_cast<int>(ceilf(kLobes / filterScale(scale))); }
__host__ __device__ inline int firstTap(int n) { return -n + 1; }
__host__ __device__ inline int lastTap(int n) { return n; }

// Source position of output pixel `x` at `scale`, in texel units where texel i's centre is i.
__host__ __device__ inline float sourcePosition(int x, float scale)
{
    return (static_cast<float>(x) + 0.5f) / scale - 0.5f;
}

// Taps across a window along an axis at `scale`.
__host__ __device__ inline int tapCount(float scale)
{
    const int n = halfWidth(scale);
    return lastTap(n) - firstTap(n) + 1;
}

// The source position of the first tap of output `x`'s window.
__host__ __device__ inline int windowStart(int x, float scale)
{
    return static_cast<int>(floorf(sourcePosition(x, scale))) + firstTap(halfWidth(scale));
}

// The weight of tap k (0 ≤ k < tapCount) of output `x`'s window.
__host__ __device__ inline float tapWeight(int x, float scale, int k)
{
    const float u = sourcePosition(x, scale);
    const int position = static_cast<int>(floorf(u)) + firstTap(halfWidth(scale)) + k;
    return kernel(filterScale(scale) * (static_cast<float>(position) - u));
}

// Σ w·c / Σ w over `taps` taps, tap k weighing weight(k) and reading fetch(k); a tap of weight
// 0 is not read. With no weight at all the (zero) sum itself.
template <class Weight, class Fetch>
__host__ __device__ inline float4 weightedMean(int taps, Weight weight, Fetch fetch)
{
    float4 sum = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
    float weightSum = 0.0f;
    for (int k = 0; k < taps; ++k) {
        const float w = weight(k);
        if (w == 0.0f)
            continue;
        const float4 c = fetch(k);
        sum.x += w * c.x;
        sum.y += w * c.y;
        sum.z += w * c.z;
        sum.w += w * c.w;
        weightSum += w;
    }
    if (weightSum == 0.0f)
        return sum;
    return make_float4(sum.x / weightSum, sum.y / weightSum, sum.z / weightSum, sum.w / weightSum);
}

// The kernel is separable: an image is resampled along its rows into an intermediate (the
// horizontal pass), then along the intermediate's columns, 4n taps a pixel instead of (2n)².
// The two normalisations multiply to the 2D window's, so the result differs from the direct
// 2D sum by float rounding only.

// Output `x` resampled along one axis; `fetch(i)` gives the source value at integer position i.
template <class Fetch>
__host__ __device__ inline float4 resampleAxis(int x, float scale, Fetch fetch)
{
    const int start = windowStart(x, scale);
    return weightedMean(
        tapCount(scale), [&](int k) { return tapWeight(x, scale, k); }, [&](int k) { return fetch(start + k); });
}

// The intermediate holds the horizontal pass of every source row from −1 to sourceHeight + 1.
// Rows further out read as the outermost ones: surface reads (clamped or zero) and texture
// fetches at integer positions (clamp or border addressing, the only ones unnormalised
// coordinates allow) give the same row on and past them.
__host__ __device__ inline int passRows(int sourceHeight) { return sourceHeight + 3; }
// The intermediate's row for source row j.
__host__ __device__ inline int passRow(int j, int sourceHeight)
{
    return (j < -1 ? -1 : j > sourceHeight + 1 ? sourceHeight + 1 : j) + 1;
}
// The source row intermediate row r holds.
__host__ __device__ inline int sourceRowOfPass(int r) { return r - 1; }

} // namespace Vexa::lanczos
