#pragma once
// The CUDA stand-in's host path of the 3D copy (k_write_TextureToSurface_3D). Where every fetch
// falls exactly on its own texel centre (a power-of-two lattice in normalised coordinates), the
// fetch is the texel plus zero-weighted neighbours: 0 + 1·v + 0·n + … Added in the card's order
// that is v itself, except that −0 comes back as +0 (v + 0), as long as every neighbour is
// finite; a zero weight times an infinite or NaN neighbour is NaN, and the fetch with it. So a
// row whose texel rows (its own and those of its zero-weighted neighbours) are all finite is
// stored as v + 0 straight from the texels; any other row, and any launch whose fetches are not
// all at texel centres, goes through the row fetch (SampledCopyRows), which gives the kernel's
// value bit for bit. Stand-in builds only.

#if !defined(ONDRELLE_GPU_STANDIN)
#error "Host paths exist only in the CUDA stand-in build"
#endif

#include <cuda_runtime.h>
#include <cuda_standin/texture_rows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Kernels/ImageGrid.h"
#include "Kernels/TextureRows_StandIn.h"

namespace Vexa::standin {

namespace detail {

// Whether positions 0 … count − 1 along an axis each read their own texel with weight 1 and
// nothing else with a weight other than 0.
inline bool atOwnTexelCentres(const AxisFootprints& axis, int count)
{
    for (int p = 0; p < count; ++p) {
        if (!axis.inside(0, p) || axis.texel(0, p) != p || axis.weight(0, p) != 1.0f)
            return false;
        if (axis.taps() == 2 && axis.weight(1, p) != 0.0f)
            return false;
    }
    return true;
}

// Whether none of `count` floats is infinite or NaN (all exponent bits set).
__attribute__((target_clones("avx512f", "avx2", "default"))) inline bool allFinite(const float* values,
                                                                                  std::size_t count)
{
    unsigned notFinite = 0;
#pragma omp simd reduction(| : notFinite)
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, values + i, sizeof bits);
        notFinite |= (bits & 0x7f800000u) == 0x7f800000u ? 1u : 0u;
    }
    return notFinite == 0;
}

// out[i] = in[i] + 0 for every float of a row: the value a texel-centre fetch gives.
__attribute__((target_clones("avx512f", "avx2", "default"))) inline void storePlusZero(
    const float* __restrict__ in, float* __restrict__ out, std::size_t count)
{
#pragma omp simd
    for (std::size_t i = 0; i < count; ++i)
        out[i] = in[i] + 0.0f;
}

} // namespace detail

class VolumeCopyRows {
public:
    // `texture` a float texture of the lattice, `surface` a float4 surface holding at least
    // width × height × depth elements (surfaceFits).
    VolumeCopyRows(cudaTextureObject_t texture, int width, int height, int depth, cudaSurfaceObject_t surface)
        : m_texture(ondrelle_standin::textureRecord(texture)),
          m_xs(footprints(texture, 0, width, texelCentre)), m_ys(footprints(texture, 1, height, texelCentre)),
          m_zs(footprints(texture, 2, depth, texelCentre)), m_width(width), m_height(height), m_surface(surface),
          m_sampled(texture, m_xs, m_ys, m_zs, width, height, depth,
                    [surface](int y, int z) { return ondrelle_standin::surfaceRow(surface, y, z); })
    {
        const float* border = m_texture.borderColor;
        m_plainRows = m_texture.channels == 4 && m_texture.elementBytes == sizeof(float4) &&
                      m_texture.size[0] == width && detail::atOwnTexelCentres(m_xs, width) &&
                      detail::atOwnTexelCentres(m_ys, height) && detail::atOwnTexelCentres(m_zs, depth) &&
                      detail::allFinite(border, 4);
    }

    unsigned count() const { return m_sampled.count(); }

    void run(unsigned task) const
    {
        const int y = static_cast<int>(task % static_cast<unsigned>(m_height));
        const int z = static_cast<int>(task / static_cast<unsigned>(m_height));
        if (m_plainRows && neighbourhoodIsFinite(y, z))
            detail::storePlusZero(texelRow(y, z), reinterpret_cast<float*>(ondrelle_standin::surfaceRow(m_surface, y, z)),
                                  rowFloats());
        else
            m_sampled.run(task);
    }

private:
    std::size_t rowFloats() const { return static_cast<std::size_t>(m_width) * 4; }

    const float* texelRow(int y, int z) const
    {
        const std::size_t row = static_cast<std::size_t>(z) * static_cast<std::size_t>(m_texture.size[1]) +
                                static_cast<std::size_t>(y);
        return reinterpret_cast<const float*>(m_texture.texels) + row * rowFloats();
    }

    // Every texel row the fetches of row (y, z) read, its own and its neighbours', whole.
    bool neighbourhoodIsFinite(int y, int z) const
    {
        for (int zTap = 0; zTap < m_zs.taps(); ++zTap)
            for (int yTap = 0; yTap < m_ys.taps(); ++yTap)
                if (m_ys.inside(yTap, y) && m_zs.inside(zTap, z) &&
                    !detail::allFinite(texelRow(m_ys.texel(yTap, y), m_zs.texel(zTap, z)), rowFloats()))
                    return false;
        return true;
    }

    const ondrelle_standin::TextureRecord& m_texture;
    AxisFootprints m_xs;
    AxisFootprints m_ys;
    AxisFootprints m_zs;
    int m_width;
    int m_height;
    cudaSurfaceObject_t m_surface;
    SampledCopyRows m_sampled;
    bool m_plainRows = false;
};

} // namespace Vexa::standin
