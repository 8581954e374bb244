#pragma once
// One lattice colour of the colour volume view, as the instance kernel writes it and the
// viewer's instance vertex buffer holds it (uploaded byte for byte: the layout is the vertex
// format of the cube and line draws).

#include <cuda_runtime.h>

#include <cstddef>
#include <cstdint>

namespace Vexa {

struct VoxelInstance {
    float3 position;          // where the look sends the colour (ACEScct), mixed by the view's blend
    float3 color;             // the lattice colour itself; also where its displacement line starts
    float scale;              // size factor of the drawn cube
    std::int32_t gridIndex;   // i + j + k of the lattice node
};

static_assert(sizeof(VoxelInstance) == 32, "the instance vertex format has a stride of 32 bytes");
static_assert(offsetof(VoxelInstance, position) == 0 && offsetof(VoxelInstance, color) == 12 &&
                  offsetof(VoxelInstance, scale) == 24 && offsetof(VoxelInstance, gridIndex) == 28,
              "attribute offsets of the instance vertex format");

// The view's lattice: 32 nodes per axis.
constexpr int kVoxelLatticeSize = 32;
// The instance buffer has room for 64^3 instances (8 MiB).
constexpr std::size_t kVoxelInstanceBufferBytes = 0x800000;

inline std::size_t voxelInstanceCount(int n)
{
    return static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
}

} // namespace Vexa
