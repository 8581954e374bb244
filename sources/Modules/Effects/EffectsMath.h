#pragma once
// The bleach bypass of the effects module. A colour is taken as a length R from black, an angle
// a from the grey axis and a hue around it (the spherical model of the 3D vertex
// transformations); highlights grow longer and lose saturation, shadows grow shorter and lose
// saturation, each with its own strength, and an optional chroma weight bleaches saturated
// colours harder.

#include <cuda_runtime.h>

#include "EffectsSettings.h"
#include "../TF3D/TF3DSpherical.h"

namespace Vexa::effects {

// Mid grey of the working encoding: the lightness that separates highlights from shadows.
constexpr float kMidGrey = 0.414f;
// Angle scale of the saturation mask and of the shadows' chroma term.
constexpr float kMaskAngle = 0.467f;
// Lightness span above mid grey over which the highlight strength rises.
constexpr float kHighlightSpan = 0.586f;
// Length span of the highlight level weight, and where it starts.
constexpr float kHighlightLevelSpan = 0.836f;
constexpr float kHighlightLevelTop = 1.25f;
// Length span of the shadow level weight.
constexpr float kShadowLevelSpan = 0.25f;
// Steepness of the saturation mask.
constexpr float kMaskSteepness = 5.4f;
// Half-width of the steep S-curve (7/3 as the single-precision value it is written with).
constexpr float kSteepHalfWidth = 2.33333325f;
// Angles beyond this (about 54.8 degrees from the grey axis) keep their saturation.
constexpr float kMaxBleachedAngle = 1.0f;

// Logistic values at the ends of the S-curves, so each pixel evaluates only the exponential that
// depends on it: σ(-1) and σ(1) - σ(-1); σ(-7/3) and σ(7/3) - σ(-7/3); σ(5.4) - 1/2.
constexpr float kGentleLow = 0.268941421f;
constexpr float kGentleSpan = 0.462117157f;
constexpr float kSteepLow = 0.0883996839f;
constexpr float kSteepSpan = 0.823200632f;
constexpr float kMaskHalfSpan = 0.495503727f;

// S-curves mapping u = -0.5 to 0 and u = 0.5 to 1: a gentle one (logistic over [-1, 1]) and a
// steep one (logistic over [-7/3, 7/3]).
__host__ __device__ __forceinline__ float gentleStep(float u)
{
    return (tf3d::sigmoidLanes(2.0f * u) - kGentleLow) / kGentleSpan;
}

__host__ __device__ __forceinline__ float steepStep(float u)
{
    return (tf3d::sigmoidLanes(2.0f * kSteepHalfWidth * u) - kSteepLow) / kSteepSpan;
}

// Saturation mask of the highlights: 0 on the grey axis, 1 from twice kMaskAngle on.
__host__ __device__ __forceinline__ float highlightSaturationMask(float a)
{
    return minNumber(1.0f, (tf3d::sigmoidLanes(kMaskSteepness * (a / kMaskAngle / 2.0f - 1.0f)) - 0.5f) / kMaskHalfSpan + 1.0f);
}

// Chroma weight: 1 without chroma emphasis; with it, points close (in the (a, distance) plane)
// to the end the range moves towards are held back.
__host__ __device__ __forceinline__ float chromaWeight(float chroma, float a, float distance)
{
    return 1.0f + chroma * (steepStep(tf3d::clamp01(sqrtf(a * a + distance * distance)) - 0.5f) - 1.0f);
}

struct BleachedPoint {
    float length; // R
    float angle;  // a
};

// Both ranges share one form: a strength k from how far the lightness lies on the range's side
// of mid grey, a depth d from k and the saturation mask, a chroma weight and a level weight.
// Highlights grow the length by (1 + d) and close the angle by (1 - d); shadows scale both by
// (1 - d). Each pixel picks its range's inputs and evaluates the form once, with no branch, so
// kernels run it across pixels at once.
__host__ __device__ __forceinline__ BleachedPoint bleachRange(float R, float a, float lightness,
                                                              const EffectsSettings& fx)
{
    const bool highlights = lightness > kMidGrey;
    const float beta = fx.effects_bleachBypass;
    const float kappa = fx.effects_bleachChroma;
    const float highlightSide = maxNumber((lightness - kMidGrey) / kHighlightSpan, 0.0f);
    const float shadowSide = maxNumber(1.0f - lightness / kMidGrey, 0.0f);
    const float strength = highlights ? fx.effects_bleachHighlights : fx.effects_bleachShadows;
    const float k = strength * gentleStep((highlights ? highlightSide : shadowSide) - 0.5f);
    const float highlightMask = highlightSaturationMask(a);
    const float shadowMask = minNumber(1.0f, a / kMaskAngle / 2.0f);
    const float mask = highlights ? highlightMask : shadowMask;
    const float d = sqrtf(tf3d::clamp01(k * (kappa * mask + k)));
    const float cw = chromaWeight(kappa, a, highlights ? 1.0f - R : R);
    const float level = highlights ? (kHighlightLevelTop - R) / kHighlightLevelSpan : R / kShadowLevelSpan;
    const float lw = beta * steepStep(level - 0.5f);
    const float shrink = 1.0f - d;
    const float grow = highlights ? 1.0f + d : shrink;
    BleachedPoint p;
    p.length = R + cw * lw * (R * grow - R);
    p.angle = a <= kMaxBleachedAngle ? a + beta * (a * shrink - a) : a;
    return p;
}

// The bleached colour, before the global blend. The hue is never changed, so the chroma
// direction (x, y)/ρ is kept and only scaled to its new length: no hue angle round trip.
__host__ __device__ __forceinline__ float3 bleachBypass(float3 c, const EffectsSettings& fx)
{
    float3 p = tf3d::rgbToRotated(c);
    const float tolerance = tf3d::kGreyAxisTolerance * largestComponent(c);
    p.x = fabsf(p.x) < tolerance ? 0.0f : p.x;
    p.y = fabsf(p.y) < tolerance ? 0.0f : p.y;
    const float rho = sqrtf(p.x * p.x + p.y * p.y);
    // rho is never below +0, so the angle is never negative; it is NaN only where R is too,
    // and then the whole result is NaN whatever the angle.
    const float a = tf3d::kSaturationScale * atan2Lanes(rho, p.z);
    const float R = tf3d::kRadiusScale * sqrtf(rho * rho + p.z * p.z);
    // The lightness is the length projected on the grey axis, in the scaled angle.
    const float lightness = R * cosLanes(a);
    const BleachedPoint q = bleachRange(R, a, lightness, fx);

    const float length = q.length / tf3d::kRadiusScale;
    const float angle = maxNumber(q.angle, 0.0f) / tf3d::kSaturationScale;
    const float scaled = length * sinLanes(angle) / rho;
    const float chromaScale = rho > 0.0f ? scaled : 0.0f;
    return tf3d::rotatedToRgb(make_float3(p.x * chromaScale, p.y * chromaScale, length * cosLanes(angle)));
}

// One working pixel through the module: the bleached colour mixed in by the global blend; alpha
// kept.
__host__ __device__ __forceinline__ float4 effectsPixel(float4 pixel, const EffectsSettings& fx)
{
    const float3 c = make_float3(pixel.x, pixel.y, pixel.z);
    const float3 b = bleachBypass(c, fx);
    const float blend = fx.effects_globalBlend;
    return make_float4(c.x + blend * (b.x - c.x), c.y + blend * (b.y - c.y), c.z + blend * (b.z - c.z), pixel.w);
}

} // namespace Vexa::effects
