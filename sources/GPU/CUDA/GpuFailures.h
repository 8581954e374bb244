#pragma once
// Turns the CUDA errors one render met into the frame's result. A failed launch, copy or free
// anywhere in the render's GPU work fails the frame: its output is not what was asked for. An
// error the runtime keeps reporting after it was read (a sticky error: the device's context is
// lost) fails every later render of the process as well, with one message logged once; those
// renders make no CUDA call at all.

#include "Errors/CudaErrorCheck.h"
#include "FrameResult.h"

#include <string>

namespace Vexa {

class GpuFailures {
public:
    bool contextLost() const { return !m_lostMessage.empty(); }
    // The result of every render once the context is lost.
    FrameResult lostContextResult() const { return {FrameOutcome::Failed, m_lostMessage}; }

    // The result of a render whose GPU work began when checkCudaError had reported `before` on
    // this thread: `result` itself when nothing failed since, else a failed frame that says why.
    FrameResult conclude(FrameResult result, const ReportedCudaErrors& before);

private:
    std::string m_lostMessage;
};

// What the user is told about a frame whose GPU work failed with `code`.
std::string failedFrameMessage(int code);
std::string lostContextMessage(int code);

} // namespace Vexa
