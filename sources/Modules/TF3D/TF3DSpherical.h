#pragma once
// The spherical model of the RGB cube: the cube is turned so that its grey axis is vertical
// (z), and a colour is its distance from black (radius n), its angle from the grey axis
// (saturation s) and its angle around the axis (hue h, red 0, yellow 1/6 ... magenta 5/6).

#include <cuda_runtime.h>

#include "TF3DScalar.h"

namespace Vexa::tf3d {

// Rotation factors 2/sqrt(6), 1/sqrt(6), 1/sqrt(2), 1/sqrt(3).
constexpr float kRot2OverSqrt6 = 0.816496611f;
constexpr float kRot1OverSqrt6 = 0.408248305f;
constexpr float kRot1OverSqrt2 = 0.707106769f;
constexpr float kRot1OverSqrt3 = 0.577350259f;

// Radius and saturation scales: white has n = 0.99766, a primary s = 0.99926.
constexpr float kRadiusScale = 0.576f;
constexpr float kSaturationScale = 1.046f;

// Components closer to the grey axis than this fraction of max(R, G, B) count as grey, so
// rounding in the rotation cannot give a grey a hue.
constexpr float kGreyAxisTolerance = 1.0e-6f;

struct Spherical {
    float n; // radius
    float s; // saturation
    float h; // hue in [0, 1)
};

__host__ __device__ __forceinline__ float3 rgbToRotated(float3 c)
{
    return make_float3(kRot2OverSqrt6 * c.x - kRot1OverSqrt6 * (c.y + c.z),
                       kRot1OverSqrt2 * (c.y - c.z),
                       kRot1OverSqrt3 * (c.x + c.y + c.z));
}

__host__ __device__ __forceinline__ float3 rotatedToRgb(float3 p)
{
    const float grey = kRot1OverSqrt3 * p.z;
    const float across = kRot1OverSqrt6 * p.x;
    const float along = kRot1OverSqrt2 * p.y;
    return make_float3(kRot2OverSqrt6 * p.x + grey, grey - across + along, grey - across - along);
}

__host__ __device__ __forceinline__ Spherical rgbToSpherical(float3 c)
{
    float3 p = rgbToRotated(c);
    const float e = kGreyAxisTolerance * largestComponent(c);
    p.x = fabsf(p.x) < e ? 0.0f : p.x;
    p.y = fabsf(p.y) < e ? 0.0f : p.y;

    const float chroma = sqrtf(p.x * p.x + p.y * p.y);
    const float theta = atan2Lanes(chroma, p.z);
    Spherical out;
    out.h = hueOfDirection(p.x, p.y);
    out.n = sqrtf(p.x * p.x + p.y * p.y + p.z * p.z) * kRadiusScale;
    out.s = maxNumber(theta, 0.0f) * kSaturationScale;
    return out;
}

// The colour at radius n, saturation s and the angle around the grey axis whose sine and cosine
// are given.
__host__ __device__ __forceinline__ float3 sphericalAtDirectionToRgb(float n, float s, float sinPhi, float cosPhi)
{
    const float r = n / kRadiusScale;
    const float theta = maxNumber(s, 0.0f) / kSaturationScale;
    const float chroma = r * sinLanes(theta);
    return rotatedToRgb(make_float3(chroma * cosPhi, chroma * sinPhi, r * cosLanes(theta)));
}

// The colour at radius n, saturation s and angle phi (in [-pi, pi)) around the grey axis.
__host__ __device__ __forceinline__ float3 sphericalAtAngleToRgb(float n, float s, float phi)
{
    return sphericalAtDirectionToRgb(n, s, sinLanes(phi), cosLanes(phi));
}

__host__ __device__ __forceinline__ float3 sphericalToRgb(Spherical sp)
{
    return sphericalAtAngleToRgb(sp.n, sp.s, wrapAngle(kTwoPi * sp.h));
}

} // namespace Vexa::tf3d
