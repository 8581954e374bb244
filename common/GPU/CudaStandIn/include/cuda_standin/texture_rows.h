// Texture fetches and surface stores a whole row at a time, for the stand-in's host paths of
// image launches (launchHostTasks in launcher.h). A fetch here gives bit for bit what tex2D or
// tex3D gives in a kernel: the same footprint and weights per axis (axisPosition), the same
// addressing, the same products of weights and the same order of additions, starting from
// zero. So a tap of weight zero still adds 0 × its texel: an infinite or NaN neighbour of a
// texel centre turns the fetch into NaN, as the card's filtering unit does, and −0 comes back
// as +0. What changes is only where the work is done: the footprints once per launch, per axis,
// and the loop along a row free to vectorise.
#pragma once

#include <cstddef>
#include <vector>

#include "../vector_types.h"
#include "objects.h"
#include "texture_functions.h"

namespace ondrelle_standin {

// Where each of a run of positions falls along one axis of a texture: its one (point
// filtering) or two (linear filtering) taps, as texel indices after addressing, their
// weights, and whether each reads a texel (1) or the border colour (0, index 0).
class AxisFootprints {
public:
    AxisFootprints() = default;

    // Positions first .. first + count − 1, position p sampled at coordinate(p).
    template <class Coordinate>
    AxisFootprints(const TextureRecord& t, int axis, int first, int count, Coordinate coordinate)
        : m_first(first), m_taps(t.linearFilter ? 2 : 1)
    {
        for (int tap = 0; tap < m_taps; ++tap) {
            m_texel[tap].resize(static_cast<size_t>(count));
            m_weight[tap].resize(static_cast<size_t>(count));
            m_inside[tap].resize(static_cast<size_t>(count));
        }
        for (int i = 0; i < count; ++i) {
            int firstTexel = 0;
            float frac = 0.0f;
            axisPosition(t, axis, coordinate(first + i), firstTexel, frac);
            for (int tap = 0; tap < m_taps; ++tap) {
                int texel = firstTexel + tap;
                const bool inside = addressTexel(texel, t.size[axis], t.addressMode[axis], t.normalizedCoords);
                m_texel[tap][static_cast<size_t>(i)] = inside ? texel : 0;
                m_inside[tap][static_cast<size_t>(i)] = inside ? 1 : 0;
                m_weight[tap][static_cast<size_t>(i)] = !t.linearFilter ? 1.0f : (tap == 1 ? frac : 1.0f - frac);
            }
        }
    }

    int taps() const { return m_taps; }
    int texel(int tap, int position) const { return m_texel[tap][index(position)]; }
    float weight(int tap, int position) const { return m_weight[tap][index(position)]; }
    bool inside(int tap, int position) const { return m_inside[tap][index(position)] != 0; }
    // Pointers at position `position`, for loops along the axis.
    const int* texels(int tap, int position) const { return m_texel[tap].data() + index(position); }
    const float* weights(int tap, int position) const { return m_weight[tap].data() + index(position); }
    const int* insides(int tap, int position) const { return m_inside[tap].data() + index(position); }

private:
    size_t index(int position) const { return static_cast<size_t>(position - m_first); }

    int m_first = 0;
    int m_taps = 1;
    std::vector<int> m_texel[2];
    std::vector<float> m_weight[2];
    std::vector<int> m_inside[2];
};

namespace detail {

// One corner of the footprint across the fixed axes (y, z) of a row.
struct FixedCorner {
    const float* row; // the texel row it reads (row 0 where it reads the border)
    float weights[2]; // its y and z weights, applied in that order
    bool inside;
};

// Taps along the fixed axes: each linear axis beyond x doubles them.
constexpr int fixedCorners(int dims, int taps) { return dims == 3 ? taps * taps : taps; }

template <int Dims, int Taps, int Channels>
__attribute__((target_clones("avx512f", "avx2", "default"))) void fetchRow(const TextureRecord& t,
                                                                          const AxisFootprints& xs, int xFirst,
                                                                          int count, const FixedCorner* corners,
                                                                          float4* out)
{
    constexpr int kCorners = fixedCorners(Dims, Taps);
    const int* texel[2] = {xs.texels(0, xFirst), xs.texels(Taps - 1, xFirst)};
    const float* weight[2] = {xs.weights(0, xFirst), xs.weights(Taps - 1, xFirst)};
    const int* inside[2] = {xs.insides(0, xFirst), xs.insides(Taps - 1, xFirst)};
    const float border[4] = {t.borderColor[0], t.borderColor[1], t.borderColor[2], t.borderColor[3]};
    FixedCorner fixed[kCorners];
    for (int corner = 0; corner < kCorners; ++corner)
        fixed[corner] = corners[corner];
    float* const result = reinterpret_cast<float*>(out);
#pragma omp simd
    for (int i = 0; i < count; ++i) {
        float acc[4] = {0.0f, 0.0f, 0.0f, 0.0f};
#pragma GCC unroll 4
        for (int corner = 0; corner < kCorners; ++corner) {
#pragma GCC unroll 2
            for (int tap = 0; tap < Taps; ++tap) {
                float w = weight[tap][i];
                if (Dims >= 2)
                    w *= fixed[corner].weights[0];
                if (Dims >= 3)
                    w *= fixed[corner].weights[1];
                const bool in = fixed[corner].inside & (inside[tap][i] != 0);
                const float* value = fixed[corner].row + static_cast<size_t>(texel[tap][i]) * Channels;
#pragma GCC unroll 4
                for (int c = 0; c < Channels; ++c) {
                    const float texelValue = value[c]; // a texel even for a border tap: index 0
                    acc[c] += w * (in ? texelValue : border[c]);
                }
            }
        }
        result[4 * i] = acc[0];
        result[4 * i + 1] = Channels > 1 ? acc[1] : 0.0f;
        result[4 * i + 2] = Channels > 2 ? acc[2] : 0.0f;
        result[4 * i + 3] = Channels > 3 ? acc[3] : 1.0f;
    }
}

// The four-channel linear 2D fetch where every position i of a run reads, along the row, texel
// i + shift − 1 or i + shift with its first tap and the texel after that with its second, all
// inside the texture, as positions at or near texel centres away from the edges do. The texels
// are then read in address order, three neighbours loaded and the two each tap needs chosen,
// instead of gathered: fetchRow's products and order of additions, its results bit for bit.
__attribute__((target_clones("avx512f", "avx2", "default"))) inline void
fetchShiftedRun(const float* __restrict__ row0, const float* __restrict__ row1, float wy0, float wy1,
                const int* __restrict__ texel, const float* __restrict__ wx0, const float* __restrict__ wx1, int shift,
                int count, float* __restrict__ result)
{
#pragma omp simd
    for (int i = 0; i < count; ++i) {
        const int upper = i + shift;
        const bool atUpper = texel[i] == upper;
        const float w00 = wx0[i] * wy0, w10 = wx1[i] * wy0, w01 = wx0[i] * wy1, w11 = wx1[i] * wy1;
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c) {
            const float below0 = row0[4 * (upper - 1) + c], at0 = row0[4 * upper + c], above0 = row0[4 * (upper + 1) + c];
            const float below1 = row1[4 * (upper - 1) + c], at1 = row1[4 * upper + c], above1 = row1[4 * (upper + 1) + c];
            float acc = 0.0f;
            acc += w00 * (atUpper ? at0 : below0);
            acc += w10 * (atUpper ? above0 : at0);
            acc += w01 * (atUpper ? at1 : below1);
            acc += w11 * (atUpper ? above1 : at1);
            result[4 * i + c] = acc;
        }
    }
}

// fetchRow<2, 2, 4>, runs of positions that fetchShiftedRun can take given to it.
inline void fetchLinearRow(const TextureRecord& t, const AxisFootprints& xs, int xFirst, int count,
                           const FixedCorner* corners, float4* out)
{
    constexpr int kRun = 64;
    const bool rowsInside = corners[0].inside && corners[1].inside;
    for (int start = 0; start < count; start += kRun) {
        const int n = count - start < kRun ? count - start : kRun;
        const int* texel0 = xs.texels(0, xFirst + start);
        const int* texel1 = xs.texels(1, xFirst + start);
        const int* inside0 = xs.insides(0, xFirst + start);
        const int* inside1 = xs.insides(1, xFirst + start);
        int lowest = texel0[0], highest = texel0[0], apart = 0;
#pragma omp simd reduction(min : lowest) reduction(max : highest) reduction(| : apart)
        for (int i = 0; i < n; ++i) {
            const int offset = texel0[i] - i;
            lowest = offset < lowest ? offset : lowest;
            highest = offset > highest ? offset : highest;
            // Inside flags are 0 or 1: any bit left over marks a position the run cannot take.
            apart |= (texel1[i] - texel0[i] - 1) | (inside0[i] ^ 1) | (inside1[i] ^ 1);
        }
        // Texels shift − 1 … shift + n are read for every position.
        const int shift = highest;
        if (rowsInside && apart == 0 && highest - lowest <= 1 && shift >= 1 && shift + n < t.size[0]) {
            fetchShiftedRun(corners[0].row, corners[1].row, corners[0].weights[0], corners[1].weights[0], texel0,
                            xs.weights(0, xFirst + start), xs.weights(1, xFirst + start), shift, n,
                            reinterpret_cast<float*>(out + start));
        } else {
            fetchRow<2, 2, 4>(t, xs, xFirst + start, n, corners, out + start);
        }
    }
}

template <int Dims, int Taps>
void fetchRowWithChannels(const TextureRecord& t, const AxisFootprints& xs, int xFirst, int count,
                          const FixedCorner* corners, float4* out)
{
    switch (t.channels) {
    case 1: fetchRow<Dims, Taps, 1>(t, xs, xFirst, count, corners, out); break;
    case 2: fetchRow<Dims, Taps, 2>(t, xs, xFirst, count, corners, out); break;
    default: fetchRow<Dims, Taps, 4>(t, xs, xFirst, count, corners, out); break;
    }
}

} // namespace detail

// out[i] = the fetch at x position xFirst + i (of xs) for i < count, at y position y of ys and,
// for a 3D texture, z position z of zs (nullptr for a 2D texture). Textures of 32-bit floats.
inline void fetchTextureRow(cudaTextureObject_t object, const AxisFootprints& xs, int xFirst, int count,
                            const AxisFootprints& ys, int y, const AxisFootprints* zs, int z, float4* out)
{
    const TextureRecord& t = *reinterpret_cast<const TextureRecord*>(object);
    const size_t rowFloats = static_cast<size_t>(t.size[0]) * static_cast<size_t>(t.channels);
    const float* texels = reinterpret_cast<const float*>(t.texels);
    detail::FixedCorner corners[4];
    int cornerCount = 0;
    const int zTaps = zs ? zs->taps() : 1;
    for (int zTap = 0; zTap < zTaps; ++zTap) {
        for (int yTap = 0; yTap < ys.taps(); ++yTap) {
            const int zTexel = zs ? zs->texel(zTap, z) : 0;
            const bool inside = ys.inside(yTap, y) && (!zs || zs->inside(zTap, z));
            const size_t row = static_cast<size_t>(zTexel) * static_cast<size_t>(t.size[1]) +
                               static_cast<size_t>(ys.texel(yTap, y));
            corners[cornerCount++] =
                detail::FixedCorner{texels + row * rowFloats, {ys.weight(yTap, y), zs ? zs->weight(zTap, z) : 1.0f},
                                    inside};
        }
    }
    const bool linear = xs.taps() == 2;
    if (zs)
        linear ? detail::fetchRowWithChannels<3, 2>(t, xs, xFirst, count, corners, out)
               : detail::fetchRowWithChannels<3, 1>(t, xs, xFirst, count, corners, out);
    else if (linear && t.channels == 4)
        detail::fetchLinearRow(t, xs, xFirst, count, corners, out);
    else
        linear ? detail::fetchRowWithChannels<2, 2>(t, xs, xFirst, count, corners, out)
               : detail::fetchRowWithChannels<2, 1>(t, xs, xFirst, count, corners, out);
}

inline const TextureRecord& textureRecord(cudaTextureObject_t object)
{
    return *reinterpret_cast<const TextureRecord*>(object);
}

// Whether a surface of float4 elements holds width × height × depth elements, so that every
// store of a launch over them lands inside it.
inline bool surfaceHoldsFloat4(cudaSurfaceObject_t object, int width, int height, int depth = 1)
{
    const SurfaceRecord& s = *reinterpret_cast<const SurfaceRecord*>(object);
    return s.elementBytes == sizeof(float4) && s.size[0] >= static_cast<size_t>(width) &&
           s.size[1] >= static_cast<size_t>(height) && s.size[2] >= static_cast<size_t>(depth);
}

// Whether a surface is exactly width × height × depth float4 elements, so its memory is that
// packed array, x fastest.
inline bool surfaceIsFloat4Volume(cudaSurfaceObject_t object, int width, int height, int depth)
{
    const SurfaceRecord& s = *reinterpret_cast<const SurfaceRecord*>(object);
    return s.elementBytes == sizeof(float4) && s.size[0] == static_cast<size_t>(width) &&
           s.size[1] == static_cast<size_t>(height) && s.size[2] == static_cast<size_t>(depth);
}

// Element (0, y, z) of a surface of float4 elements.
inline float4* surfaceRow(cudaSurfaceObject_t object, int y, int z = 0)
{
    const SurfaceRecord& s = *reinterpret_cast<const SurfaceRecord*>(object);
    return reinterpret_cast<float4*>(s.texels) + (static_cast<size_t>(z) * s.size[1] + static_cast<size_t>(y)) * s.size[0];
}

} // namespace ondrelle_standin
