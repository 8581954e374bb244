#pragma once
// Targeted corrections ahead of the summit controls: a dilatation of the greens around a chosen
// centre, and density, saturation and hue controls for lip reds and for skin oranges. Each
// acts on the spherical coordinates, weighted by hue and by saturation so that greys and
// near-greys are left alone.

#include <cuda_runtime.h>

#include "TF3DScalar.h"
#include "TF3DSettings.h"
#include "TF3DSpherical.h"

namespace Vexa::tf3d {

constexpr float kGreensOffset = 0.08f; // distance of each dilatation centre from the chosen centre
constexpr float kGreensWindow = 0.08f; // half width of each dilatation's hue window

// Moves hues inside the window around `centre` by up to `amount`, linearly less towards its ends.
__host__ __device__ __forceinline__ float greensShift(float h, float centre, float amount)
{
    const float offset = fabsf(h - centre);
    if (offset > kGreensWindow)
        return h;
    return h + amount * (1.0f - offset / kGreensWindow);
}

// Yellow-greens move toward yellow, then cyan-greens toward cyan.
__host__ __device__ __forceinline__ float greensDilatation(float h, float enhancer, float centre)
{
    h = greensShift(h, centre - kGreensOffset, -enhancer);
    return greensShift(h, centre + kGreensOffset, enhancer);
}

// Shared tail of the lips and skin operators, with m the combined hue and saturation weight.
__host__ __device__ __forceinline__ void applyToneAdjustment(Spherical& sp, float m, float density, float sat, float hue)
{
    sp.s *= 1.0f + sat * m;
    const float delta = density * m;
    sp.n *= 1.0f + delta * sp.s;
    if (density >= 0.0f)
        sp.s *= 1.0f - delta / 2.0f;
    sp.h += hue * m;
}

constexpr float kLipsHueWindow = 0.1f;
constexpr float kLipsSatCentre = 0.09f;
constexpr float kLipsSatSpan = 0.90989995f;
constexpr float kLipsSatExponent = 1.7f;
constexpr float kLipsSatTail = 0.02f;
constexpr float kLipsLowCentre = 0.154f;
constexpr float kLipsLowSlope = 14.4f;
constexpr float kLipsLowExponent = -1.0f / 1.4f;

__host__ __device__ __forceinline__ float lipsLowSatCurve(float u)
{
    return powPositive(1.0f + expViaExp2((u - kLipsLowCentre) * kLipsLowSlope), kLipsLowExponent);
}

// 1 at s = 0.09, about 0.5 at s = 0.108 and towards 0 above; falls to 0 at s = 0 below.
__host__ __device__ __forceinline__ float lipsSaturationWeight(float s)
{
    const float q = s - kLipsSatCentre;
    if (q > 0.0f) {
        const float t = q / kLipsSatSpan;
        const float a = spow(t, kLipsSatExponent);
        const float b = spow((1.0f - t) * kLipsSatTail, kLipsSatExponent);
        return 1.0f - a / (a + b);
    }
    const float u = fabsf(q) / kLipsSatCentre;
    const float atGrey = lipsLowSatCurve(1.0f);
    return (lipsLowSatCurve(u) - atGrey) / (lipsLowSatCurve(0.0f) - atGrey);
}

__host__ __device__ __forceinline__ void adjustLips(Spherical& sp, const TF3DSettings& st)
{
    const float d = hueDistance(sp.h, 0.0f);
    if (!(d < kLipsHueWindow))
        return;
    const float w = 1.0f - smoothstep(clamp01(d / kLipsHueWindow));
    const float m = w * lipsSaturationWeight(sp.s);
    applyToneAdjustment(sp, m, st.lipsDensity, st.lipsSat, st.lipsHue);
}

constexpr float kSkinHueCentre = 0.0833f;
constexpr float kSkinHueScale = 0.5f;
constexpr float kSkinHueExponent = 1.4f;
constexpr float kSkinHueTail = 0.05f;
constexpr float kSkinSatCentre = 0.1f;
constexpr float kSkinSatSpan = 0.6163f;
constexpr float kSkinSatTail = 0.05f;

__host__ __device__ __forceinline__ float skinHueWeight(float h)
{
    const float d = hueDistance(h, kSkinHueCentre) / kSkinHueScale;
    const float a = spow(d, kSkinHueExponent);
    const float b = spow((1.0f - d) * kSkinHueTail, kSkinHueExponent);
    return 1.0f - a / (a + b);
}

// 0 at s = 0, 1 at s = 0.1, then falling off towards saturated colours.
__host__ __device__ __forceinline__ float skinSaturationWeight(float s)
{
    const float q = s - kSkinSatCentre;
    if (q > 0.0f) {
        const float t = q / kSkinSatSpan;
        return 1.0f - t / (t + (1.0f - t) * kSkinSatTail);
    }
    return 1.0f - smoothstep(clamp01(fabsf(q) / kSkinSatCentre));
}

__host__ __device__ __forceinline__ void adjustSkin(Spherical& sp, const TF3DSettings& st)
{
    const float m = skinHueWeight(sp.h) * skinSaturationWeight(sp.s);
    applyToneAdjustment(sp, m, st.skinDensity, st.skinSat, st.skinHue);
}

__host__ __device__ __forceinline__ bool enhanceActs(const TF3DSettings& st)
{
    return st.greensEnhancer != 0.0f || st.lipsDensity != 0.0f || st.lipsHue != 0.0f || st.lipsSat != 0.0f ||
           st.skinDensity != 0.0f || st.skinHue != 0.0f || st.skinSat != 0.0f;
}

__host__ __device__ __forceinline__ float3 enhanceStage(float3 rgb, const TF3DSettings& st)
{
    // With every amount at 0 each operator is the identity; skipping the stage also spares the
    // colour the rounding of a round trip through the spherical model.
    if (!enhanceActs(st))
        return rgb;
    Spherical sp = rgbToSpherical(rgb);
    sp.h = greensDilatation(sp.h, st.greensEnhancer, st.greensCenter);
    adjustLips(sp, st);
    adjustSkin(sp, st);
    // A hue pushed below 0 continues from the magenta end of the circle.
    sp.h -= floorf(sp.h);
    return sphericalToRgb(sp);
}

} // namespace Vexa::tf3d
