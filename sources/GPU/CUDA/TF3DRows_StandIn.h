#pragma once
// The CUDA stand-in's host paths of the 3D stage's lattice kernels. Stand-in builds only.
//
// k_TF3DMainModule_Prep: the lattice's nodes a row at a time, without the threads of a card's
// 10 × 10 × 10 blocks, several nodes at once through T's lane form (TF3DNodeLanes_StandIn.h);
// looks whose enhance stage acts take T one node at a time.
//
// k_TF3DMainModule_Exec: on a card the few pixels that hand over to T itself cost their warp a
// little; here T's inlined body would keep the whole loop over a row scalar. So each row runs
// twice: every pixel through the lattice alone, vectorised, noting the pixels that hand over to
// T; then those pixels again, from their input, through the kernel's own per-pixel function.
// Results are the kernel's bit for bit.

#if !defined(ONDRELLE_GPU_STANDIN)
#error "Host paths exist only in the CUDA stand-in build"
#endif

#include <cuda_runtime.h>
#include <cuda_standin/texture_rows.h>

#include "../../Modules/TF3D/TF3DLattice.h"
#include "../../Modules/TF3D/TF3DSettings.h"
#include "TF3DNodeLanes_StandIn.h"

#include <cstddef>
#include <vector>

namespace Vexa::standin {

namespace detail {

// A lattice in a plain array as LatticeArray reads it, each node's channels read through one
// 32-bit index into the floats: a form the vectoriser can turn into gathers across pixels.
struct LatticeFloats {
    const float* floats;
    int size;

    // The largest lattice whose float indices fit an int.
    static constexpr int kLargestSize = 812;

    __host__ __device__ __forceinline__ float4 operator()(int i, int j, int k) const
    {
        const int at = 4 * (i + size * (j + size * k));
        return make_float4(floats[at], floats[at + 1], floats[at + 2], floats[at + 3]);
    }
};

// The row through the lattice alone, for a global blend of `Passes` passes; handsOver[x] marks
// the pixels whose value this is not.
template <int Passes>
__attribute__((flatten, target_clones("avx512f", "avx2", "default"))) void
latticeOnlyRow(const tf3d::LatticeArray& lattice, const TF3DSettings& settings, const float4* __restrict__ in,
               float4* __restrict__ out, unsigned char* __restrict__ handsOver, int width)
{
    // Local copies: the loop then reads nothing through a reference its stores might reach.
    const LatticeFloats nodes{reinterpret_cast<const float*>(lattice.nodes), lattice.size};
    const int n = lattice.size;
#pragma omp simd
    for (int x = 0; x < width; ++x) {
        bool toT = false;
        out[x] = tf3d::blendedStagePasses<Passes>(in[x], settings, [&](float3 value) {
            return tf3d::latticeOnlyStageValue(nodes, n, value, toT);
        });
        handsOver[x] = toT ? 1 : 0;
    }
}

// Nodes 0 … n − 1 along x of row (j, k).
__attribute__((flatten, target_clones("avx512f", "avx2", "default"))) inline void
latticeNodeRow(int j, int k, int n, const TF3DSettings& settings, float4* __restrict__ out)
{
#pragma omp simd
    for (int i = 0; i < n; ++i)
        out[i] = tf3d::latticeNodeValue(i, j, k, n, settings);
}

} // namespace detail

class LatticePrepRows {
public:
    // `lut` must be exactly latticeSize³ float4 elements (latticeSurfaceFits).
    LatticePrepRows(int latticeSize, cudaSurfaceObject_t lut, const TF3DSettings& settings)
        : m_size(latticeSize), m_lut(lut), m_settings(settings), m_lanes(nodeLanesHandle(settings))
    {
    }

    unsigned count() const { return static_cast<unsigned>(m_size) * static_cast<unsigned>(m_size); }

    void run(unsigned task) const
    {
        const int j = static_cast<int>(task % static_cast<unsigned>(m_size));
        const int k = static_cast<int>(task / static_cast<unsigned>(m_size));
        float4* const row = ondrelle_standin::surfaceRow(m_lut, j, k);
        if (!m_lanes || !latticeNodeRowLanes(j, k, m_size, m_settings, row))
            detail::latticeNodeRow(j, k, m_size, m_settings, row);
    }

private:
    int m_size;
    cudaSurfaceObject_t m_lut;
    const TF3DSettings& m_settings;
    bool m_lanes;
};

inline bool latticeSurfaceFits(cudaSurfaceObject_t lut, int latticeSize)
{
    return latticeSize >= 1 && latticeSize <= detail::LatticeFloats::kLargestSize &&
           ondrelle_standin::surfaceIsFloat4Volume(lut, latticeSize, latticeSize, latticeSize);
}

class LatticeExecRows {
public:
    // `lut` must be exactly latticeSize³ float4 elements (latticeSurfaceFits).
    LatticeExecRows(int width, int height, int latticeSize, float4* image, cudaSurfaceObject_t lut,
                    const TF3DSettings& settings)
        : m_width(width), m_height(height),
          m_lattice{ondrelle_standin::surfaceRow(lut, 0, 0), latticeSize}, m_image(image), m_settings(settings)
    {
    }

    unsigned count() const { return static_cast<unsigned>(m_height); }

    void run(unsigned task) const
    {
        static thread_local std::vector<float4> input;
        static thread_local std::vector<unsigned char> handsOver;
        const std::size_t width = static_cast<std::size_t>(m_width);
        float4* const row = m_image + static_cast<std::size_t>(task) * width;
        input.assign(row, row + width);
        handsOver.resize(width);
        if (blendPassCount(m_settings.globalBlend) == 2)
            detail::latticeOnlyRow<2>(m_lattice, m_settings, input.data(), row, handsOver.data(), m_width);
        else
            detail::latticeOnlyRow<1>(m_lattice, m_settings, input.data(), row, handsOver.data(), m_width);
        for (std::size_t x = 0; x < width; ++x)
            if (handsOver[x])
                row[x] = tf3d::latticeExecPixel(m_lattice, m_lattice.size, input[x], m_settings);
    }

private:
    int m_width;
    int m_height;
    tf3d::LatticeArray m_lattice;
    float4* m_image;
    const TF3DSettings& m_settings;
};

} // namespace Vexa::standin
