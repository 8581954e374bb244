#pragma once
// Small helpers the dispatcher's files share: size limits, the source-through fallback and the
// stream's device. Internal to the dispatcher.

#include <cuda_runtime.h>

#include "Errors/CudaErrorCheck.h"
#include "OndrelleDispatcher_Cuda.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vexa {

// The checks of one run, from its first CUDA call to its last. Every failure is logged where it
// happens and an image render goes on with the next stage; afterwards the run knows whether
// anything failed, wherever it was checked (a filter, the table cache, a copy), or was left out.
class RunChecks {
public:
    RunChecks() : m_start(reportedCudaErrors()) {}

    void check(cudaError_t status, const char* sourceFile, int sourceLine)
    {
        checkCudaError(static_cast<int>(status), sourceFile, sourceLine);
    }
    void stageLeftOut() { m_stageLeftOut = true; }
    bool clean() const { return !m_stageLeftOut && reportedCudaErrors().count == m_start.count; }
    // What had been reported on this thread when the run began.
    const ReportedCudaErrors& start() const { return m_start; }

private:
    ReportedCudaErrors m_start;
    bool m_stageLeftOut = false;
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

// After a fatal error the pass-through is logged in full once, then counted every this many
// frames and when the dispatcher goes.
constexpr std::uint64_t kPassThroughCountEvery = 100;
std::string passThroughCountLine(int device, std::uint64_t frames);

} // namespace Vexa::dispatch
