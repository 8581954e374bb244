#pragma once
// ACES 1.3 reference gamut compression on linear AP1 values. Distances from the achromatic
// axis beyond each direction's threshold are compressed so that the limit distance lands on the
// gamut boundary (distance 1); distances below the threshold, and so every neutral, are kept.

#include "ColorManagementConstants.h"

namespace Vexa {

// Scale that makes the compression curve pass through (limit, 1).
__host__ __device__ __forceinline__ float gamutCompressionScale(float limit, float threshold)
{
    const float span = limit - threshold;
    return span / powPositive(powPositive((1.0f - threshold) / span, -PWR) - 1.0f, 1.0f / PWR);
}

__host__ __device__ __forceinline__ float compressDistance(float d, float limit, float threshold)
{
    if (d < threshold)
        return d;
    const float s = gamutCompressionScale(limit, threshold);
    const float n = (d - threshold) / s;
    return threshold + s * n / powPositive(1.0f + powPositive(n, PWR), 1.0f / PWR);
}

__host__ __device__ __forceinline__ float3 acesGamutCompress(float3 rgb)
{
    const float ach = largestComponent(rgb);
    if (ach == 0.0f)
        return make_float3(0.0f, 0.0f, 0.0f);
    const float scale = fabsf(ach);
    const float dr = compressDistance((ach - rgb.x) / scale, LIM_CYAN, THR_CYAN);
    const float dg = compressDistance((ach - rgb.y) / scale, LIM_MAGENTA, THR_MAGENTA);
    const float db = compressDistance((ach - rgb.z) / scale, LIM_YELLOW, THR_YELLOW);
    return make_float3(ach - dr * scale, ach - dg * scale, ach - db * scale);
}

} // namespace Vexa
