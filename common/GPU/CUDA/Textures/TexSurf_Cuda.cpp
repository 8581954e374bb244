/*
 * Owns a 2D float array with surface load and store, plus a texture object and a surface object
 * over it. create builds them in that order, and destroy releases them through the shared helper.
 * resize repeats the same two steps and keeps the addressing mode and coordinate normalisation
 * chosen at construction.
 */
#include "Textures/TexSurf_Cuda.h"

#include "Errors/CudaMemoryException.h"
#include "Textures/TextureDescriptions.h"

namespace Vexa {

namespace {

// Turns a failed status into CudaMemoryException carrying the numeric status, this file's name,
// the caller's __LINE__ and a fixed message.
void throwOnFailure(cudaError_t status, int line, const char* expression)
{
    if (status != cudaSuccess)
        throw CudaMemoryException(static_cast<int>(status), __FILE__, line, expression);
}

} // namespace

TexSurf::TexSurf(int device, int width, int height, int channels, cudaTextureAddressMode addressMode,
                 bool normalizedCoords)
    : m_device(device), m_width(width), m_height(height), m_channels(channels), m_addressMode(addressMode),
      m_normalizedCoords(normalizedCoords)
{
    create();
}

TexSurf::~TexSurf() { destroy(); }

void TexSurf::resize(int device, int width, int height, int channels)
{
    // The old handles go first. If create then throws, the fields already hold the new size while
    // the handles are cleared, so allocated() is false.
    destroy();
    m_device = device;
    m_width = width;
    m_height = height;
    m_channels = channels;
    create();
}

std::size_t TexSurf::bytes() const
{
    // Zero when nothing is allocated, so a failed resize reports no memory for the size it asked
    // for.
    return allocated() ? static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) *
                             static_cast<std::size_t>(m_channels) * sizeof(float)
                       : 0;
}

void TexSurf::create()
{
    const cudaChannelFormatDesc channelDesc = floatChannelDesc(m_channels);
    try {
        cudaArray_t array = nullptr;
        throwOnFailure(cudaMallocArray(&array, &channelDesc, static_cast<std::size_t>(m_width),
                                       static_cast<std::size_t>(m_height), cudaArraySurfaceLoadStore),
                       __LINE__, "TexSurf::allocate cudaMallocArray failed");
        // Assigned only after the allocation succeeds, so a failed call leaves m_array null for
        // destroy.
        m_array = array;
        const cudaResourceDesc resource = arrayResource(m_array);
        const cudaTextureDesc textureDesc = linearTextureDesc(m_addressMode, m_normalizedCoords);
        throwOnFailure(cudaCreateTextureObject(&m_texture, &resource, &textureDesc, nullptr), __LINE__,
                       "TexSurf::createTextureObject failed");
        throwOnFailure(cudaCreateSurfaceObject(&m_surface, &resource), __LINE__,
                       "TexSurf::createSurfaceObject failed");
    } catch (...) {
        destroy();
        throw;
    }
}

void TexSurf::destroy() noexcept
{
    releaseTextureSurfacePair(m_texture, m_surface, m_array);
}

} // namespace Vexa
