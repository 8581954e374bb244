/*
 * Builds the user-facing messages from CUDA error codes and decides, after a render, whether the
 * errors it met fail only that frame or every later one.
 */
#include "GpuFailures.h"

#include "Log/LogMessage.h"

#include <cuda_runtime.h>

namespace Vexa {

namespace {

std::string errorText(int code)
{
    const auto error = static_cast<cudaError_t>(code);
    return std::string(cudaGetErrorName(error)) + ": " + cudaGetErrorString(error);
}

} // namespace

std::string failedFrameMessage(int code)
{
    return "Ondrelle could not render this frame: the GPU reported an error (" + errorText(code) +
           "). The user log has the details.";
}

std::string lostContextMessage(int code)
{
    return "Ondrelle cannot render any more frames: the GPU reported an error it does not recover from (" +
           errorText(code) + "). Restart the application to render again.";
}

FrameResult GpuFailures::conclude(FrameResult result, const ReportedCudaErrors& before)
{
    const ReportedCudaErrors after = reportedCudaErrors();
    // No error was reported on this thread during the render, so its own result stands.
    if (after.count == before.count)
        return result;
    // Reading the last error clears it unless the runtime keeps it: then the context is lost.
    cudaGetLastError();
    const cudaError_t kept = cudaPeekAtLastError();
    if (kept != cudaSuccess) {
        // Keeping the message makes contextLost() true and gives every later render
        // lostContextResult().
        m_lostMessage = lostContextMessage(static_cast<int>(kept));
        logMessage(m_lostMessage, LogLevel::error);
        return lostContextResult();
    }
    // after.lastCode is the last error reported on this thread.
    return {FrameOutcome::Failed, failedFrameMessage(after.lastCode)};
}

} // namespace Vexa
