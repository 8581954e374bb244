#pragma once
// One thread per pixel in 32 x 32 blocks: the launch shape of every image stage of the pipeline.

#include <cuda_runtime.h>

#include <cstddef>

namespace Vexa {

constexpr int kImageBlockEdge = 32;
// Kernels launched in these blocks declare it, or cards refuse the launch for lack of registers.
constexpr int kImageBlockThreads = kImageBlockEdge * kImageBlockEdge;

inline dim3 imageBlock()
{
    return dim3(kImageBlockEdge, kImageBlockEdge, 1);
}

inline dim3 imageGrid(int width, int height)
{
    return dim3(static_cast<unsigned int>((width + kImageBlockEdge - 1) / kImageBlockEdge),
                static_cast<unsigned int>((height + kImageBlockEdge - 1) / kImageBlockEdge), 1);
}

// Index of this thread's pixel in a packed row-major image; false for threads past the edges.
// Unsigned coordinates and an index widened only at the end: the CUDA stand-in's vectoriser
// follows this arithmetic across a row of pixels (see ONDRELLE_IMAGE_KERNEL).
__device__ __forceinline__ bool imagePixelIndex(int width, int height, size_t& index)
{
    const unsigned x = blockIdx.x * blockDim.x + threadIdx.x;
    const unsigned y = blockIdx.y * blockDim.y + threadIdx.y;
    if (width <= 0 || height <= 0 || x >= static_cast<unsigned>(width) || y >= static_cast<unsigned>(height))
        return false;
    index = static_cast<size_t>(y) * static_cast<size_t>(width) + x;
    return true;
}

} // namespace Vexa
