#pragma once
// Lanczos-3 resampling weights and the tap window, shared by the kernels and the tests.

#include <cuda_runtime.h>

#include <cmath>

namespace Vexa::lanczos {

constexpr float kLobes = 3.0f;
constexpr float kPi = 3.14159265358979f;
// Windows up to this many taps across (scales of 3/16 and up) keep their horizontal weights.
constexpr int kCachedTaps = 32;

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

// Σ weight·c / Σ weight over the window around output (x, y); `fetch(i, j)` gives the source
// value at integer position (i, j).
template <class Fetch>
__host__ __device__ inline float4 resamplePixel(int x, int y, float2 scale, Fetch fetch)
{
    const float u = sourcePosition(x, scale.x), v = sourcePosition(y, scale.y);
    const float ax = filterScale(scale.x), ay = filterScale(scale.y);
    const int nx = halfWidth(scale.x), ny = halfWidth(scale.y);
    const int baseX = static_cast<int>(floorf(u)), baseY = static_cast<int>(floorf(v));
    // The horizontal weights are the same on every row of the window: worked out once.
    const int firstX = firstTap(nx);
    const bool cached = lastTap(nx) - firstX + 1 <= kCachedTaps;
    float weightsX[kCachedTaps];
    if (cached)
        for (int m = firstX; m <= lastTap(nx); ++m)
            weightsX[m - firstX] = kernel(ax * (static_cast<float>(baseX + m) - u));
    float4 sum = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
    float weightSum = 0.0f;
    for (int n = firstTap(ny); n <= lastTap(ny); ++n) {
        const float wy = kernel(ay * (static_cast<float>(baseY + n) - v));
        if (wy == 0.0f)
            continue;
        for (int m = firstX; m <= lastTap(nx); ++m) {
            const float wx = cached ? weightsX[m - firstX] : kernel(ax * (static_cast<float>(baseX + m) - u));
            const float w = wy * wx;
            if (w == 0.0f)
                continue;
            const float4 c = fetch(baseX + m, baseY + n);
            sum.x += w * c.x;
            sum.y += w * c.y;
            sum.z += w * c.z;
            sum.w += w * c.w;
            weightSum += w;
        }
    }
    if (weightSum == 0.0f)
        return sum;
    return make_float4(sum.x / weightSum, sum.y / weightSum, sum.z / weightSum, sum.w / weightSum);
}

} // namespace Vexa::lanczos
