#pragma once
// The cached form of T: a cubic lattice of T's values over [0, 1.468]³, read by tetrahedral
// interpolation, with T evaluated directly near the top of the range where the lattice's clamp
// would flatten the highlights, and mixed with the input by the global blend.

#include <cstddef>

#include <cuda_runtime.h>

#include "../Common/ColorMath.h"
#include "TF3DScalar.h"
#include "TF3DSettings.h"
#include "TF3DVertexTransformation.h"

namespace Vexa::tf3d {

constexpr float kLatticeRange = 1.468f;
constexpr float kDirectEvaluationStart = 1.368f; // max component where T starts taking over
constexpr float kDirectEvaluationRamp = 0.1f;    // ... and has fully taken over at 1.468

// Colour of lattice node index i along one axis of an n-node lattice.
__host__ __device__ __forceinline__ float latticeNodeCoordinate(int i, int n)
{
    return static_cast<float>(i) * kLatticeRange / static_cast<float>(n - 1);
}

// Value stored at node (i, j, k): red along the first axis, green the second, blue the third.
__host__ __device__ __forceinline__ float4 latticeNodeValue(int i, int j, int k, int n, const TF3DSettings& st)
{
    const float3 c = vertexTransformation(
        make_float3(latticeNodeCoordinate(i, n), latticeNodeCoordinate(j, n), latticeNodeCoordinate(k, n)), st);
    return make_float4(c.x, c.y, c.z, 1.0f);
}

// A lattice held in a plain array, red index fastest (the x axis of a 3D array).
struct LatticeArray {
    const float4* nodes;
    int size;

    __host__ __device__ __forceinline__ float4 operator()(int i, int j, int k) const
    {
        const std::size_t n = static_cast<std::size_t>(size);
        return nodes[static_cast<std::size_t>(i) + n * (static_cast<std::size_t>(j) + n * static_cast<std::size_t>(k))];
    }
};

inline std::size_t latticeNodeCount(int n)
{
    return static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
}

// Fills `nodes` (latticeNodeCount(n) entries) on the host, in LatticeArray's layout.
inline void fillLattice(float4* nodes, int n, const TF3DSettings& st)
{
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                nodes[static_cast<std::size_t>(i) + static_cast<std::size_t>(n) * (j + static_cast<std::size_t>(n) * k)] =
                    latticeNodeValue(i, j, k, n, st);
}

// Position of one component along an n-node axis, in [0, n - 1]: components below 0 are
// looked up at 0, above the range at its top, and a NaN (which fails both comparisons) at 0.
// Comparisons rather than fminf/fmaxf, which host compilers keep as library calls.
__host__ __device__ __forceinline__ float latticeAxisPosition(float v, int n)
{
    const float inRange = v > 0.0f ? (v < kLatticeRange ? v : kLatticeRange) : 0.0f;
    return inRange / kLatticeRange * static_cast<float>(n - 1);
}

// Tetrahedral interpolation: the path from the lower corner node to the upper one raises one
// index at a time, the axis with the largest fraction first. `lattice(i, j, k)` returns a node.
template <class Lattice>
__host__ __device__ __forceinline__ float3 tetrahedralLookup(const Lattice& lattice, int n, float3 v)
{
    const float in[3] = {v.x, v.y, v.z};
    int lo[3], hi[3];
    float f[3];
    for (int a = 0; a < 3; ++a) {
        const float c = latticeAxisPosition(in[a], n);
        lo[a] = static_cast<int>(c); // c >= 0, so truncation is the floor
        hi[a] = lo[a] + 1 < n ? lo[a] + 1 : n - 1;
        f[a] = c - static_cast<float>(lo[a]);
    }
    // Axes by decreasing fraction; ties give the same value in either order.
    int first = 0, second = 1, third = 2;
    if (f[second] > f[first]) { const int t = first; first = second; second = t; }
    if (f[third] > f[second]) { const int t = second; second = third; third = t; }
    if (f[second] > f[first]) { const int t = first; first = second; second = t; }

    int idx[3] = {lo[0], lo[1], lo[2]};
    const float4 p0 = lattice(idx[0], idx[1], idx[2]);
    idx[first] = hi[first];
    const float4 p1 = lattice(idx[0], idx[1], idx[2]);
    idx[second] = hi[second];
    const float4 p2 = lattice(idx[0], idx[1], idx[2]);
    const float4 p3 = lattice(hi[0], hi[1], hi[2]);

    const float w1 = f[first], w2 = f[second], w3 = f[third];
    return make_float3(p0.x + w1 * (p1.x - p0.x) + w2 * (p2.x - p1.x) + w3 * (p3.x - p2.x),
                       p0.y + w1 * (p1.y - p0.y) + w2 * (p2.y - p1.y) + w3 * (p3.y - p2.y),
                       p0.z + w1 * (p1.z - p0.z) + w2 * (p2.z - p1.z) + w3 * (p3.z - p2.z));
}

// Whether the stage value at a colour whose largest component is `top` takes part of T itself.
__host__ __device__ __forceinline__ bool handsOverToT(float top) { return top >= kDirectEvaluationStart; }

// The stage value F(v): the lattice, handing over to T itself as the largest component
// climbs from 1.368 to the top of the lattice at 1.468.
template <class Lattice>
__host__ __device__ __forceinline__ float3 latticeStageValue(const Lattice& lattice, int n, float3 v, const TF3DSettings& st)
{
    const float3 looked = tetrahedralLookup(lattice, n, v);
    const float top = largestComponent(v);
    if (!handsOverToT(top))
        return looked;
    const float handOver = clamp01((top - kDirectEvaluationStart) / kDirectEvaluationRamp);
    return lerp3(looked, vertexTransformation(v, st), handOver);
}

// F(v) where the lattice alone gives it; where it does not, `handsOver` is set and the value
// is not F(v): the pixel is then computed again through latticeStageValue. Keeps T out of a
// loop over pixels that should run without calls.
template <class Lattice>
__host__ __device__ __forceinline__ float3 latticeOnlyStageValue(const Lattice& lattice, int n, float3 v, bool& handsOver)
{
    handsOver = handsOver || handsOverToT(largestComponent(v));
    return tetrahedralLookup(lattice, n, v);
}

// One pixel of an image stage whose value is stage(colour): mixed in by the global blend, where
// a blend above 1 applies the stage a second time, partly; alpha becomes 1.
template <class Stage>
__host__ __device__ __forceinline__ float4 blendedStagePixel(float4 px, const TF3DSettings& st, const Stage& stage)
{
    const float3 out = applyBlendAboveOne(st.globalBlend, make_float3(px.x, px.y, px.z), [&](float3 value, float weight) {
        return lerp3(value, stage(value), weight);
    });
    return make_float4(out.x, out.y, out.z, 1.0f);
}

// One pixel of the image stage through the lattice.
template <class Lattice>
__host__ __device__ __forceinline__ float4 latticeExecPixel(const Lattice& lattice, int n, float4 px, const TF3DSettings& st)
{
    return blendedStagePixel(px, st, [&](float3 value) { return latticeStageValue(lattice, n, value, st); });
}

// The same pixel with T evaluated directly: the reference the lattice stands in for.
__host__ __device__ __forceinline__ float4 directExecPixel(float4 px, const TF3DSettings& st)
{
    return blendedStagePixel(px, st, [&](float3 value) { return vertexTransformation(value, st); });
}

} // namespace Vexa::tf3d
