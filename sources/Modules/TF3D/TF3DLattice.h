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

// One axis of a lookup: the lower node index, the upper one (the lower at the top of the
// lattice) and the fraction between them.
struct LatticeAxis {
    int lo;
    int hi;
    float f;
};

__host__ __device__ __forceinline__ LatticeAxis latticeAxis(float v, int n)
{
    const float c = latticeAxisPosition(v, n);
    const int lo = static_cast<int>(c); // c >= 0, so truncation is the floor
    return LatticeAxis{lo, lo + 1 < n ? lo + 1 : n - 1, c - static_cast<float>(lo)};
}

// An axis's number (0 red, 1 green, 2 blue) with its fraction, for ordering the axes.
struct RankedAxis {
    int axis;
    float f;
};

// a and b, the one with the larger fraction first; on a tie a stays first.
__host__ __device__ __forceinline__ void orderPair(RankedAxis& a, RankedAxis& b)
{
    const bool swap = b.f > a.f;
    const RankedAxis first{swap ? b.axis : a.axis, swap ? b.f : a.f};
    const RankedAxis second{swap ? a.axis : b.axis, swap ? a.f : b.f};
    a = first;
    b = second;
}

// Tetrahedral interpolation: the path from the lower corner node to the upper one raises one
// index at a time, the axis with the largest fraction first. `lattice(i, j, k)` returns a node.
// Written with selections only (no array indexed by a computed axis), so a card keeps it in
// registers and a CPU can run it for several pixels at once.
template <class Lattice>
__host__ __device__ __forceinline__ float3 tetrahedralLookup(const Lattice& lattice, int n, float3 v)
{
    const LatticeAxis r = latticeAxis(v.x, n), g = latticeAxis(v.y, n), b = latticeAxis(v.z, n);
    // Axes by decreasing fraction; ties give the same value in either order.
    RankedAxis first{0, r.f}, second{1, g.f}, third{2, b.f};
    orderPair(first, second);
    orderPair(second, third);
    orderPair(first, second);

    const float4 p0 = lattice(r.lo, g.lo, b.lo);
    const float4 p1 = lattice(first.axis == 0 ? r.hi : r.lo, first.axis == 1 ? g.hi : g.lo, first.axis == 2 ? b.hi : b.lo);
    const float4 p2 = lattice(third.axis == 0 ? r.lo : r.hi, third.axis == 1 ? g.lo : g.hi, third.axis == 2 ? b.lo : b.hi);
    const float4 p3 = lattice(r.hi, g.hi, b.hi);

    const float w1 = first.f, w2 = second.f, w3 = third.f;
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

// One pixel of an image stage whose value is stage(colour), for a global blend of `Passes`
// passes (blendPassCount): mixed in by the blend, where a blend above 1 applies the stage a
// second time, partly; alpha becomes 1.
template <int Passes, class Stage>
__host__ __device__ __forceinline__ float4 blendedStagePasses(float4 px, const TF3DSettings& st, const Stage& stage)
{
    const float3 out = applyBlendPasses<Passes>(st.globalBlend, make_float3(px.x, px.y, px.z), [&](float3 value, float weight) {
        return lerp3(value, stage(value), weight);
    });
    return make_float4(out.x, out.y, out.z, 1.0f);
}

template <class Stage>
__host__ __device__ __forceinline__ float4 blendedStagePixel(float4 px, const TF3DSettings& st, const Stage& stage)
{
    return blendPassCount(st.globalBlend) == 2 ? blendedStagePasses<2>(px, st, stage) : blendedStagePasses<1>(px, st, stage);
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
