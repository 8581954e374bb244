// Texture fetches with the hardware's rules: normalised coordinates are scaled by the size,
// linear filtering samples at x - 0.5 with fractional weights, and the address mode is applied
// to each tap. Wrap and mirror exist only with normalised coordinates; otherwise they act as
// clamp. The weights are exact here, where the card rounds them to 8 fractional bits.
#pragma once

#include <cmath>

#include "../texture_types.h"
#include "../vector_types.h"
#include "objects.h"

namespace ondrelle_standin {

// Beyond every texture dimension, and exactly representable as float and int.
constexpr float kFarOutside = 16777216.0f;

// Maps a texel index onto the texture; false means the tap lies outside and reads the border.
inline bool addressTexel(int& i, int n, int mode, bool normalized)
{
    if (i >= 0 && i < n)
        return true;
    if (normalized && mode == cudaAddressModeWrap) {
        i %= n;
        if (i < 0)
            i += n;
        return true;
    }
    if (normalized && mode == cudaAddressModeMirror) {
        const int period = 2 * n;
        int m = i % period;
        if (m < 0)
            m += period;
        i = m < n ? m : period - 1 - m;
        return true;
    }
    if (mode == cudaAddressModeBorder)
        return false;
    i = i < 0 ? 0 : n - 1;
    return true;
}

// Where a coordinate falls along one axis: the first texel of its footprint and, for linear
// filtering, the weight of the second.
inline void axisPosition(const TextureRecord& t, int axis, float coord, int& first, float& frac)
{
    const float x = t.normalizedCoords ? coord * static_cast<float>(t.size[axis]) : coord;
    // NaN reads as 0 and infinities as far outside, as the card's conversion does; the bound
    // keeps the texel index inside int.
    const float bounded = std::isnan(x) ? 0.0f : std::fmin(std::fmax(x, -kFarOutside), kFarOutside);
    const float base = t.linearFilter ? bounded - 0.5f : bounded;
    const float f = std::floor(base);
    first = static_cast<int>(f);
    frac = base - f;
}

inline void addTexel(const TextureRecord& t, const int index[3], float weight, float out[4])
{
    int at[3] = {index[0], index[1], index[2]};
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis)
        inside = addressTexel(at[axis], t.size[axis], t.addressMode[axis], t.normalizedCoords) && inside;
    if (!inside) {
        for (int c = 0; c < 4; ++c)
            out[c] += weight * t.borderColor[c];
        return;
    }
    const size_t element = (static_cast<size_t>(at[2]) * t.size[1] + at[1]) * t.size[0] + at[0];
    const float* texel = reinterpret_cast<const float*>(t.texels + element * t.elementBytes);
    for (int c = 0; c < t.channels; ++c)
        out[c] += weight * texel[c];
}

// Samples a texture of `dims` dimensions; out receives four channels, missing ones as (0, 0, 0, 1).
inline void sampleTexture(cudaTextureObject_t object, int dims, const float coord[3], float out[4])
{
    const TextureRecord& t = *reinterpret_cast<const TextureRecord*>(object);
    float acc[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float frac[3] = {0.0f, 0.0f, 0.0f};
    int first[3] = {0, 0, 0};
    for (int axis = 0; axis < dims; ++axis)
        axisPosition(t, axis, coord[axis], first[axis], frac[axis]);
    if (!t.linearFilter) {
        addTexel(t, first, 1.0f, acc);
    } else {
        const int corners = 1 << dims;
        for (int corner = 0; corner < corners; ++corner) {
            int index[3] = {first[0], first[1], first[2]};
            float weight = 1.0f;
            for (int axis = 0; axis < dims; ++axis) {
                const bool upper = (corner >> axis) & 1;
                index[axis] += upper;
                weight *= upper ? frac[axis] : 1.0f - frac[axis];
            }
            addTexel(t, index, weight, acc);
        }
    }
    for (int c = 0; c < 4; ++c)
        out[c] = c < t.channels ? acc[c] : (c == 3 ? 1.0f : 0.0f);
}

template <class T>
struct TexelAs;
template <>
struct TexelAs<float> {
    static float from(const float v[4]) { return v[0]; }
};
template <>
struct TexelAs<float2> {
    static float2 from(const float v[4]) { return float2{v[0], v[1]}; }
};
template <>
struct TexelAs<float4> {
    static float4 from(const float v[4]) { return float4{v[0], v[1], v[2], v[3]}; }
};

} // namespace ondrelle_standin

template <class T>
inline T tex2D(cudaTextureObject_t object, float x, float y)
{
    const float coord[3] = {x, y, 0.0f};
    float v[4];
    ondrelle_standin::sampleTexture(object, 2, coord, v);
    return ondrelle_standin::TexelAs<T>::from(v);
}

template <class T>
inline T tex3D(cudaTextureObject_t object, float x, float y, float z)
{
    const float coord[3] = {x, y, z};
    float v[4];
    ondrelle_standin::sampleTexture(object, 3, coord, v);
    return ondrelle_standin::TexelAs<T>::from(v);
}

template <class T>
inline void tex2D(T* result, cudaTextureObject_t object, float x, float y)
{
    *result = tex2D<T>(object, x, y);
}

template <class T>
inline void tex3D(T* result, cudaTextureObject_t object, float x, float y, float z)
{
    *result = tex3D<T>(object, x, y, z);
}
