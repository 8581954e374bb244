#pragma once
// A 3D GPU array of 32-bit float elements made for surface load and store, with a texture
// object (mirror addressing on every axis, linear filtering, normalised coordinates) and a
// surface object over it. Holds the 3D tables and the working volumes of their smoothing.

#include <cuda_runtime.h>

#include <cstddef>

namespace Vexa {

class TexSurf3D {
public:
    // A failure frees what was made and throws CudaMemoryException.
    TexSurf3D(int device, int width, int height, int depth, int channels);
    ~TexSurf3D();
    TexSurf3D(const TexSurf3D&) = delete;
    TexSurf3D& operator=(const TexSurf3D&) = delete;

    int device() const { return m_device; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int depth() const { return m_depth; }
    int channels() const { return m_channels; }
    cudaArray_t array() const { return m_array; }
    cudaTextureObject_t texture() const { return m_texture; }
    cudaSurfaceObject_t surface() const { return m_surface; }
    std::size_t bytes() const;

private:
    void create();
    void destroy() noexcept;

    int m_device;
    int m_width;
    int m_height;
    int m_depth;
    int m_channels;
    cudaArray_t m_array = nullptr;
    cudaTextureObject_t m_texture = 0;
    cudaSurfaceObject_t m_surface = 0;
};

} // namespace Vexa
