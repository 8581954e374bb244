/*
 * Holds only constants and no state. Each gamut is a pair of matrices, one into CIE XYZ and its
 * inverse out of it. The camera gamuts use D65 while AP1 uses the ACES white, so moving between
 * them chains a gamut-to-XYZ matrix, one of the two adaptations and an XYZ-to-gamut matrix, in
 * that order.
 */
#pragma once
// Gamut matrices, white-point adaptations and gamut-compression constants of the colour
// management stages. The matrices are the published values of each standard, stored in single
// precision. They are returned by value from inline functions so that the same literals serve
// host code and kernels without a constant-memory upload.

#include "../Common/ColorMath.h"

namespace Vexa {

// ACES AP1 (ACES white) <-> CIE XYZ.
__host__ __device__ __forceinline__ Mat3 AP1_2_XYZ_MAT()
{
    // The middle row sums to 1 (0.272 + 0.674 + 0.054), so the white (1,1,1) gets luminance Y = 1.
    // Every gamut-to-XYZ matrix below keeps this property.
    return makeMat3(0.662454188f, 0.134004205f, 0.156187683f,
                    0.272228718f, 0.674081743f, 0.0536895171f,
                    -0.00557464967f, 0.0040607336f, 1.01033914f);
}
__host__ __device__ __forceinline__ Mat3 XYZ_2_AP1_MAT()
{
    // This is the inverse of AP1_2_XYZ_MAT. Its first row times that matrix's first column gives
    // 1.087 − 0.088 + 0.001 = 1.000.
    return makeMat3(1.6410234f, -0.324803293f, -0.236424699f,
                    -0.663662851f, 1.61533165f, 0.0167563483f,
                    0.0117218941f, -0.00828444213f, 0.988394856f);
}

// Bradford adaptation between the D65 white of the camera gamuts and the ACES white.
__host__ __device__ __forceinline__ Mat3 D65_2_ACESD60_CAT()
{
    // Applied to the D65 white (0.9505, 1, 1.089), it gives Y = 1.000 and Z ≈ 1.009. Luminance is
    // kept and Z is lowered to the ACES white.
    return makeMat3(1.01303494f, 0.00610525766f, -0.0149709433f,
                    0.00769822998f, 0.998163342f, -0.00503203832f,
                    -0.00284131733f, 0.00468515651f, 0.924506128f);
}
__host__ __device__ __forceinline__ Mat3 ACESD60_2_D65_CAT()
{
    // This is the inverse of the adaptation above. Its last diagonal entry undoes the 0.9245
    // there, since 1.0817 × 0.9245 ≈ 1.000 and the off-diagonal terms are small.
    return makeMat3(0.987223983f, -0.00611322839f, 0.0159532875f,
                    -0.00759837171f, 1.00186145f, 0.00533003593f,
                    0.00307257706f, -0.0050959615f, 1.08168066f);
}

// Camera gamuts (all D65) <-> CIE XYZ.
__host__ __device__ __forceinline__ Mat3 DAVWG_2_XYZ_MAT()
{
    // Each camera pair below follows the same pattern: the middle row of the first matrix sums to
    // 1, and the second matrix is its inverse. A round trip through XYZ therefore returns the
    // input up to float rounding.
    return makeMat3(0.70062238f, 0.148774818f, 0.101058722f,
                    0.274118513f, 0.873631895f, -0.147750407f,
                    -0.0989629105f, -0.137895331f, 1.32591593f);
}
__host__ __device__ __forceinline__ Mat3 XYZ_2_DAVWG_MAT()
{
    return makeMat3(1.51667202f, -0.281478047f, -0.146963626f,
                    -0.464917094f, 1.25142372f, 0.174884602f,
                    0.0648490489f, 0.109139346f, 0.761414647f);
}
__host__ __device__ __forceinline__ Mat3 ARRIWIDEGAMUT3_2_XYZ_MAT()
{
    return makeMat3(0.638007641f, 0.214703858f, 0.09774445f,
                    0.291953772f, 0.823841035f, -0.115794823f,
                    0.00279827905f, -0.0670342371f, 1.15329373f);
}
__host__ __device__ __forceinline__ Mat3 XYZ_2_ARRIWIDEGAMUT3_MAT()
{
    return makeMat3(1.7890656f, -0.482533872f, -0.20007579f,
                    -0.63984865f, 1.39639997f, 0.194432288f,
                    -0.0415315442f, 0.0823353752f, 0.878868461f);
}
__host__ __device__ __forceinline__ Mat3 ARRIWIDEGAMUT4_2_XYZ_MAT()
{
    // The third row has only a Z term, so Z depends on the third channel alone. The inverse keeps
    // the same zeros, and 1.0890578 × 0.918224931 ≈ 1.
    return makeMat3(0.704858303f, 0.129760295f, 0.115837313f,
                    0.254524171f, 0.781477749f, -0.0360019095f,
                    0.0f, 0.0f, 1.0890578f);
}
__host__ __device__ __forceinline__ Mat3 XYZ_2_ARRIWIDEGAMUT4_MAT()
{
    return makeMat3(1.50921547f, -0.250597358f, -0.16881147f,
                    -0.491545439f, 1.36124551f, 0.0972829387f,
                    0.0f, 0.0f, 0.918224931f);
}
__host__ __device__ __forceinline__ Mat3 REDWIDEGAMUT_2_XYZ_MAT()
{
    return makeMat3(0.735275269f, 0.068609409f, 0.146571264f,
                    0.286694109f, 0.842979133f, -0.129673228f,
                    -0.07968086f, -0.347343206f, 1.51608181f);
}
__host__ __device__ __forceinline__ Mat3 XYZ_2_REDWIDEGAMUT_MAT()
{
    return makeMat3(1.41280651f, -0.177523196f, -0.151770726f,
                    -0.486203283f, 1.29069638f, 0.157400608f,
                    -0.0371390097f, 0.286375999f, 0.687679768f);
}
__host__ __device__ __forceinline__ Mat3 SGAMUT3CINE_2_XYZ_MAT()
{
    return makeMat3(0.5990839f, 0.248925522f, 0.102446489f,
                    0.215075821f, 0.885068476f, -0.100144319f,
                    -0.0320658498f, -0.0276583899f, 1.14878201f);
}
__host__ __device__ __forceinline__ Mat3 XYZ_2_SGAMUT3CINE_MAT()
{
    return makeMat3(1.84677899f, -0.525986135f, -0.210545212f,
                    -0.444153249f, 1.25944293f, 0.149399966f,
                    0.0408554226f, 0.0156408902f, 0.868207276f);
}
__host__ __device__ __forceinline__ Mat3 VGAMUT_2_XYZ_MAT()
{
    return makeMat3(0.679644465f, 0.152211413f, 0.118600048f,
                    0.260685563f, 0.774894476f, -0.0355800129f,
                    -0.00931019802f, -0.00461246725f, 1.10298038f);
}
__host__ __device__ __forceinline__ Mat3 XYZ_2_VGAMUT_MAT()
{
    return makeMat3(1.58901179f, -0.313204497f, -0.180964857f,
                    -0.534052908f, 1.39601147f, 0.102457672f,
                    0.011179449f, 0.00319412816f, 0.90553534f);
}
__host__ __device__ __forceinline__ Mat3 BMWIDEGAMUT_2_XYZ_MAT()
{
    return makeMat3(0.606530368f, 0.220408097f, 0.123479001f,
                    0.267989397f, 0.832730889f, -0.100720286f,
                    -0.0294421669f, -0.0866106078f, 1.20486081f);
}
__host__ __device__ __forceinline__ Mat3 XYZ_2_BMWIDEGAMUT_MAT()
{
    return makeMat3(1.86638236f, -0.518397331f, -0.234609812f,
                    -0.600342512f, 1.37814891f, 0.176731825f,
                    0.00245199376f, 0.0863996744f, 0.836942732f);
}

// ACES AP0 <-> AP1, used by the monitoring overlays.
__host__ __device__ __forceinline__ Mat3 AP0_2_AP1_MAT()
{
    // Every row sums to 1 (1.451 − 0.237 − 0.215 = 1.000), so a neutral grey keeps equal
    // components between the two spaces, which share the ACES white.
    return makeMat3(1.45143926f, -0.236510754f, -0.214928567f,
                    -0.0765537769f, 1.17622972f, -0.0996759236f,
                    0.00831614807f, -0.00603244966f, 0.997716308f);
}
__host__ __device__ __forceinline__ Mat3 AP1_2_AP0_MAT()
{
    // This is the inverse of the matrix above, with the same unit row sums (0.695 + 0.141 + 0.164
    // = 1.000).
    return makeMat3(0.695452213f, 0.140678704f, 0.163869068f,
                    0.0447945632f, 0.859671116f, 0.0955343172f,
                    -0.00552588236f, 0.00402521016f, 1.00150073f);
}

// ACES 1.3 reference gamut compression: per-direction limits and thresholds, shared power.
constexpr float LIM_CYAN = 1.147f;
// Each limit is above 1 and each threshold below 1. In the reference compression, a distance below
// the threshold is left unchanged, and a distance equal to the limit is brought to 1, the gamut
// boundary.
constexpr float LIM_MAGENTA = 1.264f;
constexpr float LIM_YELLOW = 1.312f;
constexpr float THR_CYAN = 0.815f;
constexpr float THR_MAGENTA = 0.803f;
constexpr float THR_YELLOW = 0.88f;
constexpr float PWR = 1.2f;

} // namespace Vexa
