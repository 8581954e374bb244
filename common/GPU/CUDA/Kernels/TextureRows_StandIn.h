#pragma once
// The CUDA stand-in's host paths of the launches that fetch a texture at fixed coordinates per
// axis and store what they read (texture → buffer or surface, decimation, the 3D copy): one
// task per row of the output, the fetch footprints worked out once per launch. Each value is
// the kernel's bit for bit (see cuda_standin/texture_rows.h). Stand-in builds only.

#if !defined(ONDRELLE_GPU_STANDIN)
#error "Host paths exist only in the CUDA stand-in build"
#endif

#include <cuda_runtime.h>
#include <cuda_standin/texture_rows.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <utility>

namespace Vexa::standin {

using ondrelle_standin::AxisFootprints;

// Whether a launch's surface can take a host path's stores: otherwise the kernel runs, and
// faults as on a card.
inline bool surfaceFits(cudaSurfaceObject_t surface, int width, int height, int depth = 1)
{
    return ondrelle_standin::surfaceHoldsFloat4(surface, width, height, depth);
}

// width × height × depth fetches of `texture`, position (x, y, z) at (xs[x], ys[y], zs[z]), each
// row stored where rowOut(y, z) points.
class SampledCopyRows {
public:
    using RowOut = std::function<float4*(int y, int z)>;

    SampledCopyRows(cudaTextureObject_t texture, AxisFootprints xs, AxisFootprints ys, int width, int height,
                    RowOut rowOut)
        : m_texture(texture), m_xs(std::move(xs)), m_ys(std::move(ys)), m_width(width), m_height(height), m_depth(1),
          m_rowOut(std::move(rowOut))
    {
    }

    SampledCopyRows(cudaTextureObject_t texture, AxisFootprints xs, AxisFootprints ys, AxisFootprints zs, int width,
                    int height, int depth, RowOut rowOut)
        : SampledCopyRows(texture, std::move(xs), std::move(ys), width, height, std::move(rowOut))
    {
        m_zs = std::move(zs);
        m_depth = depth;
        m_threeD = true;
    }

    unsigned count() const { return static_cast<unsigned>(m_height) * static_cast<unsigned>(m_depth); }

    void run(unsigned task) const
    {
        const int y = static_cast<int>(task % static_cast<unsigned>(m_height));
        const int z = static_cast<int>(task / static_cast<unsigned>(m_height));
        ondrelle_standin::fetchTextureRow(m_texture, m_xs, 0, m_width, m_ys, y, m_threeD ? &m_zs : nullptr, z,
                                          m_rowOut(y, z));
    }

private:
    cudaTextureObject_t m_texture;
    AxisFootprints m_xs;
    AxisFootprints m_ys;
    AxisFootprints m_zs;
    int m_width;
    int m_height;
    int m_depth;
    bool m_threeD = false;
    RowOut m_rowOut;
};

// A packed buffer's rows stored into a surface: the bytes of each pixel, as surf2Dwrite stores
// them.
class BufferToSurfaceRows {
public:
    BufferToSurfaceRows(int width, int height, const float4* buffer, cudaSurfaceObject_t surface)
        : m_width(width), m_height(height), m_buffer(buffer), m_surface(surface)
    {
    }

    unsigned count() const { return static_cast<unsigned>(m_height); }

    void run(unsigned task) const
    {
        const int y = static_cast<int>(task);
        std::memcpy(ondrelle_standin::surfaceRow(m_surface, y), m_buffer + static_cast<size_t>(y) * m_width,
                    static_cast<size_t>(m_width) * sizeof(float4));
    }

private:
    int m_width;
    int m_height;
    const float4* m_buffer;
    cudaSurfaceObject_t m_surface;
};

// The footprints of positions 0 … count − 1 along `axis`, position i at coordinate(i, count).
template <class Coordinate>
AxisFootprints footprints(cudaTextureObject_t texture, int axis, int count, Coordinate coordinate)
{
    return AxisFootprints(ondrelle_standin::textureRecord(texture), axis, 0, count,
                          [&](int i) { return coordinate(i, count); });
}

} // namespace Vexa::standin
