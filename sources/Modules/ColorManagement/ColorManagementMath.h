#pragma once
// Per-pixel bodies of the stages that frame the look pipeline: the entry stage brings source
// code values into the working encoding (ACEScct values of AP1 primaries, ACES white), the exit
// stage takes the graded working values back to the selected camera encoding. The LUT export
// evaluates the same entry conversion on a lattice of code values.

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

// Linear camera-gamut values (D65) to linear AP1 (ACES white).
__host__ __device__ __forceinline__ float3 cameraLinearToAp1(int32_t choice, float3 v)
{
    return mul(XYZ_2_AP1_MAT(), mul(D65_2_ACESD60_CAT(), mul(cameraGamutToXyz(choice), v)));
}

__host__ __device__ __forceinline__ float3 ap1ToCameraLinear(int32_t choice, float3 v)
{
    return mul(xyzToCameraGamut(choice), mul(ACESD60_2_D65_CAT(), mul(AP1_2_XYZ_MAT(), v)));
}

// Camera code values to working values, without the entry clamp (the LUT export writes these
// before the pipeline's own entry stage clamps them). ACEScct input without gamut compression
// already is the working encoding and is passed through untouched.
__host__ __device__ __forceinline__ float3 cameraCodeToWorking(float3 code, const ColorManagementSettings& cms)
{
    const bool camera = isCameraChoice(cms.cmsChoices);
    if (!camera && !cms.rgcEnabled)
        return code;
    float3 linear = cameraCodeToLinear(cms.cmsChoices, code);
    if (camera)
        linear = cameraLinearToAp1(cms.cmsChoices, linear);
    if (cms.rgcEnabled)
        linear = acesGamutCompress(linear);
    return linearToAcescct(linear);
}

// Working values to camera code values. The gamut compression of the entry is not undone.
__host__ __device__ __forceinline__ float3 workingToCameraCode(float3 working, int32_t choice)
{
    if (!isCameraChoice(choice))
        return working;
    return linearToCameraCode(choice, ap1ToCameraLinear(choice, acescctToLinear(working)));
}

__host__ __device__ __forceinline__ float3 rgbOf(float4 p)
{
    return make_float3(p.x, p.y, p.z);
}

__host__ __device__ __forceinline__ float4 withAlpha(float3 rgb, float alpha)
{
    return make_float4(rgb.x, rgb.y, rgb.z, alpha);
}

// Entry stage. A LUT-export lattice already holds working values, so only the clamp applies;
// the clamp also turns NaN into 0.
__host__ __device__ __forceinline__ float4 entryStagePixel(float4 source, const ColorManagementSettings& cms,
                                                           bool lutExportRender)
{
    const float3 rgb = lutExportRender ? rgbOf(source) : cameraCodeToWorking(rgbOf(source), cms);
    return withAlpha(clampNegativeToZero(rgb), source.w);
}

// Exit stage. The graded result is laid over the untouched source by the source's alpha, so
// transparent pixels come back exactly as the host gave them; a LUT entry has no source to
// mix with and is opaque.
__host__ __device__ __forceinline__ float4 exitStagePixel(float4 working, float4 source, const ColorManagementSettings& cms,
                                                          bool lutExportRender)
{
    const float3 graded = workingToCameraCode(rgbOf(working), cms.cmsChoices);
    if (lutExportRender)
        return withAlpha(graded, 1.0f);
    return withAlpha(lerp3(rgbOf(source), graded, source.w), source.w);
}

// Lattice point (r, g, b in [0, 1] code values of the selected space) as the LUT export
// writes it: converted like an entry pixel, opaque, not yet clamped.
__host__ __device__ __forceinline__ float4 lutLatticePoint(float3 code, const ColorManagementSettings& cms)
{
    return withAlpha(cameraCodeToWorking(code, cms), 1.0f);
}

} // namespace Vexa
