#pragma once
// The boundary of the RGB cube at a given hue. Seen along the grey axis the six coloured
// corners form a hexagon; the ray of the hue meets it at the edge point Q, and the angles of Q
// from black and from white bound the saturations a colour of that hue can take inside the cube.

#include <cuda_runtime.h>

#include "TF3DScalar.h"
#include "TF3DSpherical.h"

namespace Vexa::tf3d {

// The coloured cube corners in hue order (red, yellow, green, cyan, blue, magenta), in the
// rotated frame, with red and yellow repeated so that corners k and k + 1 bound hue sector k.
__host__ __device__ __forceinline__ float3 kRSummits(int k)
{
    constexpr float kAcross = 0.8164966f, kHalfAcross = 0.4082483f, kAlong = 0.7071068f;
    constexpr float kLowZ = 0.5773503f, kHighZ = 1.1547005f;
    switch (k % 6) {
    case 0: return make_float3(kAcross, 0.0f, kLowZ);           // red
    case 1: return make_float3(kHalfAcross, kAlong, kHighZ);    // yellow
    case 2: return make_float3(-kHalfAcross, kAlong, kLowZ);    // green
    case 3: return make_float3(-kAcross, 0.0f, kHighZ);         // cyan
    case 4: return make_float3(-kHalfAcross, -kAlong, kLowZ);   // blue
    default: return make_float3(kHalfAcross, -kAlong, kHighZ);  // magenta
    }
}

struct CubeEdge {
    float alpha; // saturation of the edge point Q
    float beta;  // angle in radians between the grey axis and Q, seen from white
    // Sine and cosine of the hue's angle around the grey axis, wrapAngle(2 pi h), for the way
    // back to RGB at the same hue.
    float sinHue;
    float cosHue;
};

// Angle at the first end of a triangle whose sides are `near`, `far` and the grey axis √3.
__host__ __device__ __forceinline__ float angleAgainstGreyAxis(float near, float far)
{
    if (!(near > 0.0f))
        return 0.0f;
    const float cosine = (near * near + 3.0f - far * far) / (near * 2.0f * kSqrt3);
    return acosf(clampf(cosine, -1.0f, 1.0f));
}

__host__ __device__ __forceinline__ CubeEdge cubeEdgeAtHue(float h)
{
    // NaN hues land in sector 0 rather than outside the table.
    const int k = static_cast<int>(clampf(floorf(6.0f * h), 0.0f, 5.0f));
    const float3 p0 = kRSummits(k);
    const float3 p1 = kRSummits(k + 1);
    const float psi = wrapAngle(kTwoPi * h);
    const float sinPsi = sinf(psi), cosPsi = cosf(psi);
    const float t = clamp01((p0.x * sinPsi - p0.y * cosPsi) /
                            ((p1.y - p0.y) * cosPsi - (p1.x - p0.x) * sinPsi));
    const float3 q = make_float3(p0.x + t * (p1.x - p0.x), p0.y + t * (p1.y - p0.y), p0.z + t * (p1.z - p0.z));

    const float fromBlack = safeLength3(q.x, q.y, q.z);
    const float fromWhite = safeLength3(q.x, q.y, q.z - kSqrt3);
    CubeEdge edge;
    edge.alpha = kSaturationScale * angleAgainstGreyAxis(fromBlack, fromWhite);
    edge.beta = angleAgainstGreyAxis(fromWhite, fromBlack);
    edge.sinHue = sinPsi;
    edge.cosHue = cosPsi;
    return edge;
}

} // namespace Vexa::tf3d
