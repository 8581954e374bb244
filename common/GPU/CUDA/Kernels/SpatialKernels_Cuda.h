#pragma once
// Moving images between linear buffers, textures and surfaces, and the subtraction and
// addition of a frequency split. Buffers are packed RGBA float4, row-major. Each launcher
// queues one 32 × 32-block kernel on `stream` and returns cudaGetLastError() for the caller's
// check; an empty image launches nothing.

#include <cuda_runtime.h>

namespace Vexa {

// k_write_BuffToBuff: the 16 bytes of each pixel.
cudaError_t launchWriteBuffToBuff(int width, int height, const float4* source, float4* destination,
                                  cudaStream_t stream);
// k_write_BuffToSurface.
cudaError_t launchWriteBuffToSurface(int width, int height, const float4* buffer, cudaSurfaceObject_t surface,
                                     cudaStream_t stream);
// k_write_TextureToBuff: reads a normalised-coordinate texture at the texel centres.
cudaError_t launchWriteTextureToBuff(int width, int height, cudaTextureObject_t texture, float4* buffer,
                                     cudaStream_t stream);
// k_write_TextureToSurface: the same into a surface.
cudaError_t launchWriteTextureToSurface(int width, int height, cudaTextureObject_t texture,
                                        cudaSurfaceObject_t surface, cudaStream_t stream);
// k_write_TextureToSurface_3D, in 10 × 10 × 10 blocks.
cudaError_t launchWriteTextureToSurface3D(int width, int height, int depth, cudaTextureObject_t texture,
                                          cudaSurfaceObject_t surface, cudaStream_t stream);
// k_clearSurface: all four channels 0.
cudaError_t launchClearSurface(int width, int height, cudaSurfaceObject_t surface, cudaStream_t stream);
// k_subFilter: a ← a − b on RGB, alpha 1.
cudaError_t launchSubFilter(int width, int height, float4* a, const float4* b, cudaStream_t stream);
// k_addFilter: b ← b + a on RGB, alpha 1.
cudaError_t launchAddFilter(int width, int height, const float4* a, float4* b, cudaStream_t stream);
// k_addFilter, surface form: b ← b + s on RGB (outside the surface s reads 0), alpha 1.
cudaError_t launchAddFilter(int width, int height, cudaSurfaceObject_t s, float4* b, cudaStream_t stream);

} // namespace Vexa
