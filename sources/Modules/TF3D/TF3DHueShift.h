#pragma once
// Summit hue shifts, done in a max-based hexagonal model (hue, relative chroma, max component)
// rather than in the spherical one, and finished by restoring the colour's luminance so that a
// hue shift does not brighten or darken.

#include <cuda_runtime.h>

#include "TF3DHueWeights.h"
#include "TF3DScalar.h"
#include "TF3DSettings.h"

namespace Vexa::tf3d {

constexpr float kHexA = 0.235702260f;        // √2/6
constexpr float kHexB = 0.408248290f;        // 1/√6
constexpr float kHexRebuild = 1.2247449f;    // √6/2
constexpr float kThirdTurn = 2.09439510f;    // 2π/3

struct Hexagonal {
    float hue;    // [0, 1)
    float chroma; // chroma over the mean component, 0 for a zero mean
    float value;  // max component
};

__host__ __device__ __forceinline__ Hexagonal rgbToHexagonal(float3 c)
{
    const float a = kHexA * (2.0f * c.x - c.y - c.z);
    const float b = kHexB * (c.y - c.z);
    const float mean = (c.x + c.y + c.z) / 3.0f;
    Hexagonal hx;
    hx.hue = hueOfDirection(a, b);
    hx.chroma = mean == 0.0f ? 0.0f : sqrtf(a * a + b * b) / mean;
    hx.value = largestComponent(c);
    return hx;
}

__host__ __device__ __forceinline__ float3 hexagonalToRgb(Hexagonal hx)
{
    const float omega = kTwoPi * hx.hue;
    const float cosOmega = cosf(omega);
    float a = 0.0f, b = 0.0f;
    if (hx.chroma != 0.0f) {
        const float lobe = fmaxf(cosOmega, fmaxf(cosf(omega + kThirdTurn), cosf(omega - kThirdTurn)));
        const float q = kSqrt2 * lobe + 1.0f / hx.chroma;
        a = kSqrt3 * hx.value * cosOmega / q;
        b = hx.value * sinf(omega) / q;
    }
    const float m = fmaxf(fabsf(b), a);
    return make_float3(hx.value - kHexRebuild * fmaxf(fabsf(b) - a, 0.0f),
                       hx.value - kHexRebuild * (m - b),
                       hx.value - kHexRebuild * (b + m));
}

// `redSoftWeight` is red's soft weight at the spherical hue the main stage started from; the
// other summits weigh the hue as it stands after the shifts before them.
__host__ __device__ __forceinline__ float3 summitHueShift(float3 c, const TF3DSettings& st, float redSoftWeight)
{
    // Chroma relative to a mean at or below zero has no meaning, and rebuilding from it divides
    // by zero; colours whose components sum to zero or less keep their value.
    if (!(c.x + c.y + c.z > 0.0f))
        return c;
    const float luma = lumaAcesAp1(c);
    Hexagonal hx = rgbToHexagonal(c);
    if (st.summits[kSummitRed].enabled) {
        hx.hue += redSoftWeight * st.summits[kSummitRed].deltaHue;
        if (hx.hue > 1.0f)
            hx.hue -= 1.0f;
        if (hx.hue < 0.0f)
            hx.hue += 1.0f;
    }
    constexpr int kOrder[] = {kSummitGreen, kSummitBlue, kSummitYellow, kSummitCyan, kSummitMagenta};
    for (int summit : kOrder) {
        if (st.summits[summit].enabled && st.summits[summit].deltaHue != 0.0f)
            hx.hue += summitSoftWeight(hx.hue, summit) * st.summits[summit].deltaHue;
    }
    const float3 shifted = hexagonalToRgb(hx);
    const float lumaShift = luma - lumaAcesAp1(shifted);
    return make_float3(shifted.x + lumaShift, shifted.y + lumaShift, shifted.z + lumaShift);
}

} // namespace Vexa::tf3d
