#pragma once
// The lattice of a 3D LUT of N points per side laid out as an image of width N² and height N:
// pixel (x, y) holds red index x mod N, green index x div N and blue index y, so its linear
// index y·N² + x is the .cube entry order (red fastest, blue slowest).

#include <cuda_runtime.h>

namespace Vexa {

// The LUT sizes offered to the user, in the order of the size choice.
inline constexpr int kLutSizes[] = {17, 32, 33, 65, 128};
inline constexpr int kDefaultLutSize = 65;

__host__ __device__ __forceinline__ int latticeImageWidth(int size) { return size * size; }

// Code values of the lattice point at pixel (x, y): index / (N − 1) per channel, so that both
// ends of each axis are exactly 0 and 1.
__host__ __device__ __forceinline__ float3 latticeCode(unsigned x, unsigned y, int size)
{
    const unsigned n = static_cast<unsigned>(size);
    const float last = static_cast<float>(size - 1);
    return make_float3(static_cast<float>(x % n) / last, static_cast<float>(x / n) / last,
                       static_cast<float>(y) / last);
}

} // namespace Vexa
