/*
 * Allocates a 3D float array with surface load and store, then a texture object and a surface
 * object over it, in that order. The constructor runs create and the destructor runs destroy.
 * Mirror addressing and normalised coordinates are fixed here; the rest comes from the shared
 * descriptor helpers.
 */
#include "Textures/TexSurf3D_Cuda.h"

#include "Errors/CudaMemoryException.h"
#include "Textures/TextureDescriptions.h"

namespace Vexa {

TexSurf3D::TexSurf3D(int device, int width, int height, int depth, int channels)
    : m_device(device), m_width(width), m_height(height), m_depth(depth), m_channels(channels)
{
    create();
}

TexSurf3D::~TexSurf3D() { destroy(); }

std::size_t TexSurf3D::bytes() const
{
    // Widened before multiplying: 512 × 512 × 512 × 4 channels × 4 bytes is 2^31, one past the int
    // range.
    return static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) *
           static_cast<std::size_t>(m_depth) * static_cast<std::size_t>(m_channels) * sizeof(float);
}

void TexSurf3D::create()
{
    const cudaChannelFormatDesc channelDesc = floatChannelDesc(m_channels);
    const cudaExtent extent = make_cudaExtent(static_cast<std::size_t>(m_width), static_cast<std::size_t>(m_height),
                                              static_cast<std::size_t>(m_depth));
    try {
        ONDRELLE_THROW_ON_CUDA_ERROR(cudaMalloc3DArray(&m_array, &channelDesc, extent, cudaArraySurfaceLoadStore));
        const cudaResourceDesc resource = arrayResource(m_array);
        const cudaTextureDesc textureDesc = linearTextureDesc(cudaAddressModeMirror, true);
        ONDRELLE_THROW_ON_CUDA_ERROR(cudaCreateTextureObject(&m_texture, &resource, &textureDesc, nullptr));
        ONDRELLE_THROW_ON_CUDA_ERROR(cudaCreateSurfaceObject(&m_surface, &resource));
    } catch (...) {
        // Frees whichever handles were already made before the exception leaves the constructor.
        destroy();
        throw;
    }
}

void TexSurf3D::destroy() noexcept
{
    releaseTextureSurfacePair(m_texture, m_surface, m_array);
}

} // namespace Vexa
