#pragma once
// A stage restricted to the low spatial frequencies of the working image: the image is split
// into its low-pass part (where the stage runs) and its detail (kept aside), and the detail is
// added back afterwards, so the stage cannot touch the fine detail.

#include "Filters/GaussianFilter_Cuda.h"
#include "Textures/TexSurf_Cuda.h"

#include <cuda_runtime.h>

#include <functional>

namespace Vexa {

struct FrequencySplitBuffers {
    float4* working;   // W, width × height: the image, in place
    float4* detail;    // D, width × height: scratch for the detail
    TexSurf& lowPass;  // B, width × height: the low-pass result
};

// D ← W; B ← blur(D); W ← B; D ← D − W; stage(W); W ← W + D. Launch errors are logged with
// this file's lines and the sequence goes on, as for every pipeline launch.
void runOnLowFrequencies(cudaStream_t stream, int width, int height, GaussianFilter& lowPass,
                         const FrequencySplitBuffers& buffers, const std::function<void()>& stage);

} // namespace Vexa
