#pragma once
// One thread per pixel in 32 x 32 blocks: the launch shape of every image stage of the pipeline
// (imageGrid, imageBlock and threadPixelIndex come from the GPU layer's Kernels/ImageGrid.h).

#include "Kernels/ImageGrid.h"

namespace Vexa {

// Kernels launched in these blocks declare it, or cards refuse the launch for lack of registers.
constexpr int kImageBlockThreads = kImageBlockSide * kImageBlockSide;

} // namespace Vexa
