/*
 * Builds the channel, resource and texture descriptors shared by the 2D and 3D pairs. Releases a
 * pair's handles in the order texture, surface, array.
 */
#include "Textures/TextureDescriptions.h"

#include "Errors/CudaErrorCheck.h"

#include <stdexcept>
#include <string>

namespace Vexa {

cudaChannelFormatDesc floatChannelDesc(int channels)
{
    if (channels != 1 && channels != 2 && channels != 4)
        throw std::invalid_argument("Texture channels must be 1, 2 or 4, not " + std::to_string(channels));
    // Each channel past the count gets 0 bits: 2 gives (32, 32, 0, 0), and 4 gives 32 on all four.
    return cudaCreateChannelDesc(32, channels > 1 ? 32 : 0, channels > 2 ? 32 : 0, channels > 3 ? 32 : 0,
                                 cudaChannelFormatKindFloat);
}

cudaResourceDesc arrayResource(cudaArray_t array)
{
    cudaResourceDesc resource{};
    resource.resType = cudaResourceTypeArray;
    resource.res.array.array = array;
    return resource;
}

cudaTextureDesc linearTextureDesc(cudaTextureAddressMode addressMode, bool normalizedCoords)
{
    // Value-initialised so that every field not set below, the border colour among them, is zero.
    cudaTextureDesc description{};
    for (auto& mode : description.addressMode)
        mode = addressMode;
    description.filterMode = cudaFilterModeLinear;
    description.readMode = cudaReadModeElementType;
    description.normalizedCoords = normalizedCoords ? 1 : 0;
    return description;
}

void releaseTextureSurfacePair(cudaTextureObject_t& texture, cudaSurfaceObject_t& surface, cudaArray_t& array) noexcept
{
    if (texture != 0)
        ONDRELLE_CHECK_CUDA(cudaDestroyTextureObject(texture));
    if (surface != 0)
        ONDRELLE_CHECK_CUDA(cudaDestroySurfaceObject(surface));
    if (array != nullptr)
        ONDRELLE_CHECK_CUDA(cudaFreeArray(array));
    // Cleared so that a second release, such as the destructor after create has already unwound,
    // destroys nothing twice.
    texture = 0;
    surface = 0;
    array = nullptr;
}

} // namespace Vexa
