#pragma once
// Descriptions shared by the 2D and 3D texture-surface pairs: float channels, an array
// resource, the filtered, element-type texture read the filters rely on, and their release.

#include <cuda_runtime.h>

namespace Vexa {

// One, two or four 32-bit float channels; anything else is a caller's mistake and throws
// std::invalid_argument.
cudaChannelFormatDesc floatChannelDesc(int channels);

cudaResourceDesc arrayResource(cudaArray_t array);

// Linear filtering and element-type reads, the same addressing on every axis, border colour 0.
cudaTextureDesc linearTextureDesc(cudaTextureAddressMode addressMode, bool normalizedCoords);

// Destroys whichever of a pair's texture, surface and array exist (failures are logged, never
// thrown) and clears the handles.
void releaseTextureSurfacePair(cudaTextureObject_t& texture, cudaSurfaceObject_t& surface, cudaArray_t& array) noexcept;

} // namespace Vexa
