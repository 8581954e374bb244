#pragma once
// Per-pixel bodies of the stages that frame the look pipeline: the entry stage brings source
// code values into the working encoding (ACEScct values of AP1 primaries, ACES white), the exit
// stage takes the graded working values back to the selected camera encoding. The LUT export
// evaluates the same entry conversion on a lattice of code values.

#include <type_traits>

#include "ColorManagementConstants.h"
#include "ColorManagementCurves.h"
#include "GamutCompression.h"

namespace Vexa {

__host__ __device__ __forceinline__ bool isCameraChoice(int32_t choice)
{
    return choice >= kCmsDavinciIntermediateDwg && choice <= kCmsBlackmagicFilmGen5Bmwg;
}

__host__ __device__ __forceinline__ Mat3 cameraGamutToXyz(int32_t choice)
{
    switch (choice) {
    case kCmsDavinciIntermediateDwg: return DAVWG_2_XYZ_MAT();
    case kCmsArriLogC3Awg3: return ARRIWIDEGAMUT3_2_XYZ_MAT();
    case kCmsArriLogC4Awg4: return ARRIWIDEGAMUT4_2_XYZ_MAT();
    case kCmsRedLog3G10Rwg: return REDWIDEGAMUT_2_XYZ_MAT();
    case kCmsSonySLog3SGamut3Cine: return SGAMUT3CINE_2_XYZ_MAT();
    case kCmsPanasonicVLogVGamut: return VGAMUT_2_XYZ_MAT();
    default: return BMWIDEGAMUT_2_XYZ_MAT();
    }
}

__host__ __device__ __forceinline__ Mat3 xyzToCameraGamut(int32_t choice)
{
    switch (choice) {
    case kCmsDavinciIntermediateDwg: return XYZ_2_DAVWG_MAT();
    case kCmsArriLogC3Awg3: return XYZ_2_ARRIWIDEGAMUT3_MAT();
    case kCmsArriLogC4Awg4: return XYZ_2_ARRIWIDEGAMUT4_MAT();
    case kCmsRedLog3G10Rwg: return XYZ_2_REDWIDEGAMUT_MAT();
    case kCmsSonySLog3SGamut3Cine: return XYZ_2_SGAMUT3CINE_MAT();
    case kCmsPanasonicVLogVGamut: return XYZ_2_VGAMUT_MAT();
    default: return XYZ_2_BMWIDEGAMUT_MAT();
    }
}

// Linear light held within +-limit; NaN passes through as it is.
__host__ __device__ __forceinline__ float withinMagnitude(float x, float limit)
{
    return x > limit ? limit : (x < -limit ? -limit : x);
}
__host__ __device__ __forceinline__ float3 withinMagnitude(float3 v, float limit)
{
    return make_float3(withinMagnitude(v.x, limit), withinMagnitude(v.y, limit), withinMagnitude(v.z, limit));
}

// The decodes cap linear light at the largest float, but the gamut matrices then add products
// of it: a chain of three of them grows a value by less than 16 times, so linear values are
// held within 1/16 of the largest float before it, and a finite pixel stays finite.
constexpr float kGamutChainLinearLimit = kLinearCap / 16.0f;
// The camera curves scale linear light on its way to a code value (Sony S-Log3's linear segment
// by about 6774 before its division, ARRI LogC4 by about 2231 before its logarithm): what they
// encode is held within 2^110, so that every scaled value is still a float.
constexpr float kEncodableLinearLimit = 1.29807421e+33f; // 2^110

// Linear camera-gamut values (D65) to linear AP1 (ACES white).
__host__ __device__ __forceinline__ float3 cameraLinearToAp1(int32_t choice, float3 v)
{
    const float3 held = withinMagnitude(v, kGamutChainLinearLimit);
    return mul(XYZ_2_AP1_MAT(), mul(D65_2_ACESD60_CAT(), mul(cameraGamutToXyz(choice), held)));
}

__host__ __device__ __forceinline__ float3 ap1ToCameraLinear(int32_t choice, float3 v)
{
    const float3 held = withinMagnitude(v, kGamutChainLinearLimit);
    return mul(xyzToCameraGamut(choice), mul(ACESD60_2_D65_CAT(), mul(AP1_2_XYZ_MAT(), held)));
}

// Camera code values to working values, without the entry clamp (the LUT export writes these
// before the pipeline's own entry stage clamps them). ACEScct input without gamut compression
// already is the working encoding and is passed through untouched.
__host__ __device__ __forceinline__ float3 cameraCodeToWorking(float3 code, int32_t choice, bool gamutCompression)
{
    const bool camera = isCameraChoice(choice);
    if (!camera && !gamutCompression)
        return code;
    float3 linear = cameraCodeToLinear(choice, code);
    if (camera)
        linear = cameraLinearToAp1(choice, linear);
    if (gamutCompression)
        linear = acesGamutCompress(linear);
    return linearToAcescct(linear);
}

__host__ __device__ __forceinline__ float3 cameraCodeToWorking(float3 code, const ColorManagementSettings& cms)
{
    return cameraCodeToWorking(code, cms.cmsChoices, cms.rgcEnabled);
}

// Working values to camera code values. The gamut compression of the entry is not undone.
__host__ __device__ __forceinline__ float3 workingToCameraCode(float3 working, int32_t choice)
{
    if (!isCameraChoice(choice))
        return working;
    const float3 linear = ap1ToCameraLinear(choice, acescctToLinear(working));
    return linearToCameraCode(choice, withinMagnitude(linear, kEncodableLinearLimit));
}

__host__ __device__ __forceinline__ float3 rgbOf(float4 p)
{
    return make_float3(p.x, p.y, p.z);
}

__host__ __device__ __forceinline__ float4 withAlpha(float3 rgb, float alpha)
{
    return make_float4(rgb.x, rgb.y, rgb.z, alpha);
}

// Working values run from 0 to the ACEScct code of the largest float: a code above it stands for
// more light than a float holds (ACEScct input is taken as it is, up to infinity), and the
// spatial stages would blur such a value, or an infinity, into its neighbours.
constexpr float kWorkingCodeMax = 7.86073f; // (log2(3.40282347e+38) + 9.72) / 17.52

__host__ __device__ __forceinline__ float3 clampToWorkingRange(float3 v)
{
    const float3 positive = clampNegativeToZero(v);
    return make_float3(positive.x < kWorkingCodeMax ? positive.x : kWorkingCodeMax,
                       positive.y < kWorkingCodeMax ? positive.y : kWorkingCodeMax,
                       positive.z < kWorkingCodeMax ? positive.z : kWorkingCodeMax);
}

// Entry stage. A LUT-export lattice already holds working values, so only the clamp applies;
// the clamp also turns NaN into 0. The kernels pass the option and the gamut-compression switch
// as constants of their own instantiation.
__host__ __device__ __forceinline__ float4 entryStagePixel(float4 source, int32_t choice, bool gamutCompression,
                                                           bool lutExportRender)
{
    const float3 converted = cameraCodeToWorking(rgbOf(source), choice, gamutCompression);
    const float3 rgb = lutExportRender ? rgbOf(source) : converted;
    return withAlpha(clampToWorkingRange(rgb), source.w);
}

__host__ __device__ __forceinline__ float4 entryStagePixel(float4 source, const ColorManagementSettings& cms,
                                                           bool lutExportRender)
{
    return entryStagePixel(source, cms.cmsChoices, cms.rgcEnabled, lutExportRender);
}

// Exit stage. The graded result is laid over the untouched source by the source's alpha, so
// transparent pixels come back exactly as the host gave them; a LUT entry has no source to
// mix with and is opaque.
// The graded value mixed into the source by the source's alpha: s + a·(g − s). A source near the
// largest float against a graded value of the other sign (a camera curve's linear segment far
// below black) makes g − s overflow, and with a = 0 the product is NaN; there the same mix is
// taken as (1 − a)·s + a·g, which stays between the two.
__host__ __device__ __forceinline__ float mixIntoSource(float source, float graded, float alpha)
{
    const float difference = graded - source;
    const bool overflows = !(fabsf(difference) <= kLinearCap);
    return overflows ? (1.0f - alpha) * source + alpha * graded : source + alpha * difference;
}
__host__ __device__ __forceinline__ float3 mixIntoSource(float3 source, float3 graded, float alpha)
{
    return make_float3(mixIntoSource(source.x, graded.x, alpha), mixIntoSource(source.y, graded.y, alpha),
                       mixIntoSource(source.z, graded.z, alpha));
}

__host__ __device__ __forceinline__ float4 exitStagePixel(float4 working, float4 source, int32_t choice,
                                                          bool lutExportRender)
{
    const float3 graded = workingToCameraCode(rgbOf(working), choice);
    const float4 mixed = withAlpha(mixIntoSource(rgbOf(source), graded, source.w), source.w);
    return lutExportRender ? withAlpha(graded, 1.0f) : mixed;
}

__host__ __device__ __forceinline__ float4 exitStagePixel(float4 working, float4 source, const ColorManagementSettings& cms,
                                                          bool lutExportRender)
{
    return exitStagePixel(working, source, cms.cmsChoices, lutExportRender);
}

// Calls f(std::integral_constant<int32_t, choice>()) for an option index: a launch picks the
// curves once, and each option's stages are compiled with their own curves. An index outside
// the list is the working encoding, as in every function above.
template <class F>
__host__ __forceinline__ decltype(auto) withCmsChoice(int32_t choice, F&& f)
{
    switch (choice) {
    case kCmsDavinciIntermediateDwg: return f(std::integral_constant<int32_t, kCmsDavinciIntermediateDwg>());
    case kCmsArriLogC3Awg3: return f(std::integral_constant<int32_t, kCmsArriLogC3Awg3>());
    case kCmsArriLogC4Awg4: return f(std::integral_constant<int32_t, kCmsArriLogC4Awg4>());
    case kCmsRedLog3G10Rwg: return f(std::integral_constant<int32_t, kCmsRedLog3G10Rwg>());
    case kCmsSonySLog3SGamut3Cine: return f(std::integral_constant<int32_t, kCmsSonySLog3SGamut3Cine>());
    case kCmsPanasonicVLogVGamut: return f(std::integral_constant<int32_t, kCmsPanasonicVLogVGamut>());
    case kCmsBlackmagicFilmGen5Bmwg: return f(std::integral_constant<int32_t, kCmsBlackmagicFilmGen5Bmwg>());
    default: return f(std::integral_constant<int32_t, kCmsAcescctAp1>());
    }
}

// Lattice point (r, g, b in [0, 1] code values of the selected space) as the LUT export
// writes it: converted like an entry pixel, opaque, not yet clamped.
__host__ __device__ __forceinline__ float4 lutLatticePoint(float3 code, int32_t choice, bool gamutCompression)
{
    return withAlpha(cameraCodeToWorking(code, choice, gamutCompression), 1.0f);
}

__host__ __device__ __forceinline__ float4 lutLatticePoint(float3 code, const ColorManagementSettings& cms)
{
    return lutLatticePoint(code, cms.cmsChoices, cms.rgcEnabled);
}

} // namespace Vexa
