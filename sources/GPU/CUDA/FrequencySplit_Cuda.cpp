/*
 * Queues the split's steps in order on `stream`, so each step reads what the step before it wrote.
 */
#include "FrequencySplit_Cuda.h"

#include "Errors/CudaErrorCheck.h"
#include "Kernels/SpatialKernels_Cuda.h"

namespace Vexa {

void runOnLowFrequencies(cudaStream_t stream, int width, int height, GaussianFilter& lowPass,
                         const FrequencySplitBuffers& buffers, const std::function<void()>& stage)
{
    ONDRELLE_CHECK_CUDA(launchWriteBuffToBuff(width, height, buffers.working, buffers.detail, stream));
    lowPass.apply(stream, buffers.detail, buffers.lowPass);
    ONDRELLE_CHECK_CUDA(launchWriteTextureToBuff(width, height, buffers.lowPass.texture(), buffers.working, stream));
    // D − W needs W to hold the blur already, so the detail is exactly what the blur removed.
    ONDRELLE_CHECK_CUDA(launchSubFilter(width, height, buffers.detail, buffers.working, stream));
    stage();
    ONDRELLE_CHECK_CUDA(launchAddFilter(width, height, buffers.detail, buffers.working, stream));
}

} // namespace Vexa
