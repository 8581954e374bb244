#pragma once
// A 2D GPU array of 32-bit float elements with one texture object (linear filtering,
// addressed reads) and one surface object (writes) over it.

#include <cuda_runtime.h>

#include <cstddef>

namespace Vexa {

class TexSurf {
public:
    // Allocates the array, then the texture object, then the surface object. A failure frees
    // what was made and throws CudaMemoryException.
    TexSurf(int device, int width, int height, int channels,
            cudaTextureAddressMode addressMode = cudaAddressModeClamp, bool normalizedCoords = true);
    ~TexSurf();
    TexSurf(const TexSurf&) = delete;
    TexSurf& operator=(const TexSurf&) = delete;

    // Destroys and re-creates with the same addressing; on failure the object is left empty.
    void resize(int device, int width, int height, int channels);

    int device() const { return m_device; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int channels() const { return m_channels; }
    cudaTextureAddressMode addressMode() const { return m_addressMode; }
    bool normalizedCoords() const { return m_normalizedCoords; }
    cudaArray_t array() const { return m_array; }
    cudaTextureObject_t texture() const { return m_texture; }
    cudaSurfaceObject_t surface() const { return m_surface; }
    bool allocated() const { return m_array != nullptr; }
    std::size_t bytes() const;

private:
    void create();
    void destroy() noexcept;

    int m_device;
    int m_width;
    int m_height;
    int m_channels;
    cudaTextureAddressMode m_addressMode;
    bool m_normalizedCoords;
    cudaArray_t m_array = nullptr;
    cudaTextureObject_t m_texture = 0;
    cudaSurfaceObject_t m_surface = 0;
};

} // namespace Vexa
