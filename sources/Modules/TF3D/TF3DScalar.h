#pragma once
// Scalar pieces the 3D vertex transformation uses in many of its steps.

#include <cfloat>
#include <cstdint>

#include <cuda_runtime.h>

#include "../Common/ColorMath.h"

namespace Vexa::tf3d {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kLog2E = 1.442695f;
constexpr float kSqrt2 = 1.41421356f;
constexpr float kSqrt3 = 1.7320508f;

// Block switches are 32-bit fields of which the kernels honour only the low byte.
__host__ __device__ __forceinline__ bool isSwitchedOn(std::int32_t flag)
{
    return (flag & 0xFF) != 0;
}

__host__ __device__ __forceinline__ float clamp01(float x)
{
    return clampf(x, 0.0f, 1.0f);
}

// e^t, evaluated as a power of two as the GPU's fast unit does.
__host__ __device__ __forceinline__ float expViaExp2(float t)
{
    return exp2f(kLog2E * t);
}

// Logistic curve 1/(1 + e^-t).
__host__ __device__ __forceinline__ float sigmoid(float t)
{
    return 1.0f / (1.0f + expViaExp2(-t));
}

// The same curve through the lane form of exp2f, for arguments that vary per pixel in kernels
// run across pixels at once. Constant arguments keep `sigmoid`, which compilers fold.
__host__ __device__ __forceinline__ float sigmoidLanes(float t)
{
    return 1.0f / (1.0f + exp2Lanes(kLog2E * -t));
}

// Length of (x, y, z) without overflow or underflow in the squares.
__host__ __device__ __forceinline__ float safeLength3(float x, float y, float z)
{
    const float m = fmaxf(fabsf(x), fmaxf(fabsf(y), fabsf(z)));
    // Zero, infinite and NaN lengths need no scaling.
    if (!(m > 0.0f && m <= FLT_MAX))
        return m;
    const float ix = x / m, iy = y / m, iz = z / m;
    return m * sqrtf(ix * ix + iy * iy + iz * iz);
}

// fmodf(x, 2 pi). The remainder is exact, so any exact way to it gives the same float: on the
// host the usual cases, less than one turn (x itself) and less than two (one subtraction of
// 2 pi, exact because x lies within a factor two of it), skip the library's slow loop.
__host__ __device__ __forceinline__ float remainderOfTurns(float x)
{
#if defined(__CUDA_ARCH__)
    return fmodf(x, kTwoPi);
#else
    const float magnitude = fabsf(x);
    if (magnitude < kTwoPi)
        return x;
    if (magnitude < 2.0f * kTwoPi)
        return copysignf(magnitude - kTwoPi, x);
    return fmodf(x, kTwoPi);
#endif
}

// Angle in [-pi, pi): shift by pi, remainder with the sign of the dividend, shift back.
__host__ __device__ __forceinline__ float wrapAngle(float phi)
{
    return remainderOfTurns(phi + kPi) - kPi;
}

// wrapAngle for angles in [-pi, 3pi), the turns of hues in [0, 1): the remainder is then the
// shifted angle itself or one subtraction of 2 pi, which is exact, so this equals wrapAngle
// without a library call.
__host__ __device__ __forceinline__ float wrapTurnAngle(float phi)
{
    const float shifted = phi + kPi;
    return (shifted < kTwoPi ? shifted : shifted - kTwoPi) - kPi;
}

// Distance between two hues on the unit hue circle, in [0, 0.5]. Hues shifted by a stage may
// lie outside [0, 1); they are reduced first so the distance stays a true circular distance.
__host__ __device__ __forceinline__ float hueDistance(float h, float centre)
{
    float d = fabsf(h - centre);
    d -= floorf(d);
    return fminf(d, 1.0f - d);
}

// Hue of a direction (x, y) around the grey axis, in [0, 1).
// Written as selects, without branches, for kernels that run it across pixels at once.
__host__ __device__ __forceinline__ float hueOfDirection(float x, float y)
{
    const float angle = atan2Lanes(y, x);
    const float phi = angle < 0.0f ? angle + kTwoPi : angle;
    const float h = phi / kTwoPi;
    // A tiny negative angle rounds to a full turn; it is the same hue as 0.
    const float hue = h >= 1.0f ? 0.0f : maxNumber(0.0f, h);
    // |x| + |y| is 0 exactly when both are (a sum of magnitudes cannot round to 0): one
    // comparison, which vectorisers keep as a mask.
    return fabsf(x) + fabsf(y) == 0.0f ? 0.0f : hue;
}

} // namespace Vexa::tf3d
