#pragma once
// Small helpers the dispatcher's files share: size limits, the source-through fallback and the
// stream's device. Internal to the dispatcher.

#include <cuda_runtime.h>

#include "Errors/CudaErrorCheck.h"
#include "OndrelleDispatcher_Cuda.h"

#include <cstddef>

namespace Vexa {

// The checks of one run. Every failure is logged where it happens and an image render goes on
// with the next stage; a run whose result is kept as a file (the LUT export) must also know
// afterwards whether anything failed or was left out.
class RunChecks {
public:
    void check(cudaError_t status, const char* sourceFile, int sourceLine)
    {
        checkCudaError(static_cast<int>(status), sourceFile, sourceLine);
        if (status != cudaSuccess)
            ++m_failures;
    }
    void stageLeftOut() { ++m_failures; }
    bool clean() const { return m_failures == 0; }

private:
    int m_failures = 0;
};

} // namespace Vexa

namespace Vexa::dispatch {

constexpr const char* kMessageTitle = "ONDRELLE";
constexpr const char* kFatalContext = "Ondrelle";

inline bool exceedsSizeLimit(int width, int height)
{
    return width > kMaxImageEdge || height > kMaxImageEdge;
}

inline size_t pixelCount(int width, int height)
{
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// A split needs spatial neighbours of a real image at full scale.
inline bool splitAllowed(const RenderContextSettings& context)
{
    return !context.lutExportRender && !context.noSpatialAwareness && !context.thumbnailRender;
}

// Leaves the source in the output (nothing when they are one buffer or the frame is empty).
void copySourceToOutput(cudaStream_t stream, const FrameBuffers& frame);

// The stream's device; a failure is checked and logged.
bool streamDevice(cudaStream_t stream, int& device);

} // namespace Vexa::dispatch
