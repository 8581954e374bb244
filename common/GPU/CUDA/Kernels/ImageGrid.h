#pragma once
// Launch shapes and thread coordinates shared by the image kernels: one thread per pixel in
// 32 × 32 blocks, threads outside the image doing nothing.

#include <cuda_runtime.h>

namespace Vexa {

constexpr int kImageBlockSide = 32;
constexpr int kLatticeBlockSide = 10;

inline dim3 imageBlock() { return dim3(kImageBlockSide, kImageBlockSide, 1); }

inline dim3 imageGrid(int width, int height)
{
    return dim3(static_cast<unsigned>((width + kImageBlockSide - 1) / kImageBlockSide),
                static_cast<unsigned>((height + kImageBlockSide - 1) / kImageBlockSide), 1);
}

inline dim3 latticeBlock() { return dim3(kLatticeBlockSide, kLatticeBlockSide, kLatticeBlockSide); }

inline dim3 latticeGrid(int width, int height, int depth)
{
    const auto blocks = [](int n) { return static_cast<unsigned>((n + kLatticeBlockSide - 1) / kLatticeBlockSide); };
    return dim3(blocks(width), blocks(height), blocks(depth));
}

// The pixel of this thread; false outside width × height.
__device__ __forceinline__ bool threadPixel(int width, int height, int& x, int& y)
{
    x = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    y = static_cast<int>(blockIdx.y * blockDim.y + threadIdx.y);
    return x < width && y < height;
}

// Index of this thread's pixel in a packed row-major image; false outside width × height.
// Unsigned coordinates, widened only at the end: the CUDA stand-in's vectoriser follows this
// arithmetic along a row of pixels, and the edge test folds away in its row loops.
__device__ __forceinline__ bool threadPixelIndex(int width, int height, size_t& index)
{
    const unsigned x = blockIdx.x * blockDim.x + threadIdx.x;
    const unsigned y = blockIdx.y * blockDim.y + threadIdx.y;
    if (width <= 0 || height <= 0 || x >= static_cast<unsigned>(width) || y >= static_cast<unsigned>(height))
        return false;
    index = static_cast<size_t>(y) * static_cast<size_t>(width) + x;
    return true;
}

__device__ __forceinline__ bool threadNode(int width, int height, int depth, int& x, int& y, int& z)
{
    x = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    y = static_cast<int>(blockIdx.y * blockDim.y + threadIdx.y);
    z = static_cast<int>(blockIdx.z * blockDim.z + threadIdx.z);
    return x < width && y < height && z < depth;
}

// Normalised coordinate of the centre of texel `i` among `n`.
__host__ __device__ __forceinline__ float texelCentre(int i, int n)
{
    return (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
}

// Surfaces address x in bytes.
__host__ __device__ __forceinline__ int surfaceX(int x) { return x * static_cast<int>(sizeof(float4)); }

__host__ __device__ __forceinline__ size_t pixelIndex(int x, int y, int width)
{
    return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
}

} // namespace Vexa
