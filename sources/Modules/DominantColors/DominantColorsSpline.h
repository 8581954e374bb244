#pragma once
// The strength of a tint along its tonal range: a position t is turned into a spline parameter
// s by the shipped table, and s into a strength by a fixed bell.

#include "../Common/ColorMath.h"

namespace Vexa {

// Fewer entries than this leave nothing to interpolate: the colour tone curves then stay off.
constexpr int kMinSplineTableEntries = 2;
constexpr int kSplineTableChannels = 3;

// B(s): 0 outside [0, 1) (and for NaN), rising with zero slope from both ends, symmetric about
// 0.5 where it peaks at 0.5. Both halves are computed and one selected, so that kernels run
// the bell across pixels without a branch.
__host__ __device__ __forceinline__ float splineBump(float s)
{
    const float rising = 6.0f * s * s - 8.0f * s * s * s;
    const float falling = 2.0f * (1.0f - s) * (1.0f - s) * (4.0f * s - 1.0f);
    return (s >= 0.0f && s < 1.0f) ? (s < 0.5f ? rising : falling) : 0.0f;
}

// A device or host table of `count` entries, three floats each (red, green, blue parameter).
struct SplineTable {
    const float* entries;
    int count;
};

__host__ __device__ __forceinline__ bool splineTableUsable(SplineTable table)
{
    return table.entries != nullptr && table.count >= kMinSplineTableEntries;
}

// Linear interpolation at position t for channel k. Only the index is clamped: below 0 the
// first pair of entries extrapolates, so a tint fades out past the start of its range instead
// of stopping dead; above 1 the last entry repeats. The table must be usable. The clamped
// position is not negative, so truncating it is its floor. Both entries are read at one
// offset from a pair that always exists (the last pair for the last entry), which kernels
// running this across pixels then find once for the two reads.
__host__ __device__ __forceinline__ float sampleSplineTable(SplineTable table, float t, int k)
{
    const int last = table.count - 1;
    const int i = static_cast<int>(clampf(t, 0.0f, 1.0f) * static_cast<float>(last));
    const int pairStart = kSplineTableChannels * (i < last ? i : last - 1) + k;
    const float lower = table.entries[pairStart];
    const float upper = table.entries[pairStart + kSplineTableChannels];
    const float u = t * static_cast<float>(last) - static_cast<float>(i);
    return i == last ? upper : lower + u * (upper - lower);
}

__host__ __device__ __forceinline__ float splineStrength(SplineTable table, float t, int k)
{
    return splineBump(sampleSplineTable(table, t, k));
}

} // namespace Vexa
