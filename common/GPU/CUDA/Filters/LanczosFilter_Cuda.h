#pragma once
// Lanczos-3 resampling of four-channel images with a scale and an offset: scales the monitoring
// overlays into the image. The resampling runs in two separable passes, along the rows into an
// intermediate surface, then down its columns.

#include "Textures/TexSurf_Cuda.h"

#include <cuda_runtime.h>

namespace Vexa {

class LanczosFilter {
public:
    // Only four channels are built (std::invalid_argument otherwise). `boundaryMode` decides
    // what surface reads outside the source give: clamp (the edge) or zero. The filter holds no
    // memory: the caller passes the images and the passes' intermediate.
    LanczosFilter(int device, int width, int height, float2 scale, int channels = 4,
                  cudaSurfaceBoundaryMode boundaryMode = cudaBoundaryModeClamp);

    void resize(int width, int height, cudaSurfaceBoundaryMode boundaryMode);
    // Scales must be positive and finite (std::invalid_argument otherwise).
    void setTransform(float2 scale, float2 offset);

    // image (width × height) ← its resampling, zero where no output lands, through `pass`, the
    // passes' intermediate (see launchLanczosFromSurface), at least width × passRows(height).
    void resampleInPlace(cudaStream_t stream, TexSurf& image, cudaSurfaceObject_t pass);
    // Clears the width × height destination, then resamples an unnormalised-coordinate texture
    // of the filter's size into it (k_lanczosHorizontal_Tex, k_lanczosVertical), through `pass`
    // as resampleInPlace.
    void resample(cudaStream_t stream, cudaTextureObject_t source, cudaSurfaceObject_t destination,
                  cudaSurfaceObject_t pass);

    int device() const { return m_device; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    float2 scale() const { return m_scale; }
    float2 offset() const { return m_offset; }
    cudaSurfaceBoundaryMode boundaryMode() const { return m_boundaryMode; }

private:
    int m_device;
    int m_width;
    int m_height;
    int m_channels;
    float2 m_scale;
    float2 m_offset;
    cudaSurfaceBoundaryMode m_boundaryMode;
};

// Resampling of a source `sourceHeight` rows high into a width × height output: output pixel
// (x, y) is stored at (x, y) + trunc(offset) where that lies inside, nothing else is written.
// `pass` is the intermediate, a float4 surface at least width × passRows(sourceHeight) (see
// LanczosMath.h), neither source nor destination. Both return the first failing launch's
// cudaGetLastError().
// From a surface read with `boundaryMode` (k_lanczosHorizontal, k_lanczosVertical).
cudaError_t launchLanczosFromSurface(int width, int height, cudaSurfaceObject_t source, int sourceHeight,
                                     cudaSurfaceObject_t pass, cudaSurfaceObject_t destination, float2 scale,
                                     float2 offset, cudaSurfaceBoundaryMode boundaryMode, cudaStream_t stream);
// The two passes of launchLanczosFromSurface one at a time: the horizontal (k_lanczosHorizontal)
// writes only `pass`, the vertical (k_lanczosVertical) reads only `pass`.
cudaError_t launchLanczosHorizontal(int width, int height, cudaSurfaceObject_t source, int sourceHeight,
                                    cudaSurfaceObject_t pass, float2 scale, float2 offset,
                                    cudaSurfaceBoundaryMode boundaryMode, cudaStream_t stream);
// The horizontal pass from a packed frame of sourceWidth × sourceHeight pixels, read clamped to
// its edges (k_lanczosHorizontal_Buffer): as from a surface copy of it with clamp addressing.
cudaError_t launchLanczosHorizontalFromBuffer(int width, int height, const float4* source, int sourceWidth,
                                              int sourceHeight, cudaSurfaceObject_t pass, float2 scale, float2 offset,
                                              cudaStream_t stream);
cudaError_t launchLanczosVertical(int width, int height, int sourceHeight, cudaSurfaceObject_t pass,
                                  cudaSurfaceObject_t destination, float2 scale, float2 offset, cudaStream_t stream);
// From an unnormalised-coordinate texture (k_lanczosHorizontal_Tex, k_lanczosVertical).
cudaError_t launchLanczosFromTexture(int width, int height, cudaTextureObject_t source, int sourceHeight,
                                     cudaSurfaceObject_t pass, cudaSurfaceObject_t destination, float2 scale,
                                     float2 offset, cudaStream_t stream);

} // namespace Vexa
