// One run of the look under the dispatcher lock: the checks that decide whether it may run, the
// ordering against the device's previous run, and the source-through fallback.

#include "DispatcherCommon.h"

#include "Errors/CudaErrorCheck.h"
#include "Log/LogMessage.h"
#include "MemoryFootprint.h"
#include "ScopedDevice.h"

#include <string>

namespace Vexa {

using namespace dispatch;

namespace {

// When exceedsSizeLimit refuses a frame, this text is presented to the user and also returned with
// the frame.
constexpr const char* kOver16KMessage = "Ondrelle cannot render images with dimensions above 16K.";
constexpr const char* kNoImageMessage = "Ondrelle was given no image to render into.";

} // namespace

void dispatch::copySourceToOutput(cudaStream_t stream, const FrameBuffers& frame)
{
    // Nothing is copied when a pointer is missing, when the copy would be in place, or when the
    // frame is empty.
    if (!frame.source || !frame.output || frame.source == frame.output || frame.width <= 0 || frame.height <= 0)
        return;
    // The copy is asynchronous on the render stream, so it runs after the work already queued
    // there. It moves width * height * 16 bytes.
    ONDRELLE_CHECK_CUDA(cudaMemcpyAsync(frame.output, frame.source, pixelCount(frame.width, frame.height) * sizeof(float4),
                                        cudaMemcpyDeviceToDevice, stream));
}

FrameResult OndrelleDispatcher::renderFrame(cudaStream_t stream, const OndrelleModulesSettings& settings,
                                            const SplineTableData& spline, const FrameBuffers& frame)
{
    std::lock_guard lock(m_lock);
    // After a lost context no CUDA call is made at all; the result comes from m_failures.
    if (m_failures.contextLost())
        return m_failures.lostContextResult();
    // From before the buffers are made: a copy that fails there fails the frame too.
    RunChecks checks;
    int device = -1;
    DeviceRecord* record = findStreamRecord(stream, device);
    const ScopedDevice onStreamDevice(device);
    // Unsupported sizes skip the build, and sizeAndMemoryRefusal then reports them. A null record
    // is handled in runLocked.
    if (record && !exceedsSizeLimit(frame.width, frame.height))
        initBuffersLocked(*record, device, stream, frame.width, frame.height, settings, spline);
    // conclude compares what was reported from checks.start() onward, so it sees every error of
    // this run.
    return m_failures.conclude(runLocked(record, device, stream, settings, frame, checks), checks.start());
}

FrameResult OndrelleDispatcher::runPipeline(cudaStream_t stream, const OndrelleModulesSettings& settings,
                                            const FrameBuffers& frame)
{
    std::lock_guard lock(m_lock);
    if (m_failures.contextLost())
        return m_failures.lostContextResult();
    int device = -1;
    DeviceRecord* record = findStreamRecord(stream, device);
    const ScopedDevice onStreamDevice(device);
    // Unlike in renderFrame, the snapshot here is taken after the lookup, and no buffers are built
    // or resized.
    RunChecks checks;
    return m_failures.conclude(runLocked(record, device, stream, settings, frame, checks), checks.start());
}

FrameResult OndrelleDispatcher::runLocked(DeviceRecord* record, int device, cudaStream_t stream,
                                          const OndrelleModulesSettings& settings, const FrameBuffers& frame,
                                          RunChecks& checks)
{
    const FrameResult passedThrough{FrameOutcome::SourcePassedThrough, {}};
    if (!record) {
        logMessage("CUDA Runner: Cuda Pipeline was not initialized!", LogLevel::error);
        copySourceToOutput(stream, frame);
        return passedThrough;
    }
    // An empty or pointerless frame fails without a copy, because there is nothing to copy from or
    // into.
    if (frame.width <= 0 || frame.height <= 0 || !frame.source || !frame.output)
        return FrameResult{FrameOutcome::Failed, kNoImageMessage};
    // A failed record logs through notePassThrough, which throttles the messages, and then shows
    // the source.
    if (record->failed) {
        notePassThrough(*record, device);
        copySourceToOutput(stream, frame);
        return passedThrough;
    }
    if (std::optional<FrameResult> refusal = sizeAndMemoryRefusal(*record, device, stream, frame))
        return *refusal;
    // The frequency buffer and filters are image-sized, so a size mismatch matters only when a
    // split can run. For example, buffers made for 1920x1080 and a 3840x2160 frame give a
    // pass-through.
    if (splitAllowed(settings.renderContext) && (frame.width != record->width || frame.height != record->height)) {
        logMessage("CUDA Runner: buffers were made for " + std::to_string(record->width) + "x" +
                       std::to_string(record->height) + ", not " + std::to_string(frame.width) + "x" +
                       std::to_string(frame.height) + ": the source passes through.",
                   LogLevel::error);
        copySourceToOutput(stream, frame);
        return passedThrough;
    }
    // The wait is queued on the device, not the host. This stream's stages start only after the
    // record's last run, on any stream, has finished with the shared buffers.
    waitForPreviousRun(*record, stream);
    FrameResult result;
    try {
        result = runStages(*record, stream, settings, frame, checks);
    } catch (...) {
        // A 3D table the GPU could not hold fails this render; what was queued still counts
        // as this run's work for the next one to wait for.
        markRunEnd(*record, stream);
        throw;
    }
    // An export reads mapped host memory right after this returns. The synchronisation makes that
    // memory complete, and checking it lets clean() count a failure.
    if (settings.renderContext.lutExportRender)
        checks.check(cudaStreamSynchronize(stream), __FILE__, __LINE__);
    markRunEnd(*record, stream);
    return result;
}

std::optional<FrameResult> OndrelleDispatcher::sizeAndMemoryRefusal(DeviceRecord& record, int device,
                                                                    cudaStream_t stream, const FrameBuffers& frame)
{
    if (exceedsSizeLimit(frame.width, frame.height)) {
        logMessage("Resolution " + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                       " is not supported.",
                   LogLevel::error);
        copySourceToOutput(stream, frame);
        m_presenter(kMessageTitle, kOver16KMessage);
        // The host passes the message on to the user too: a renderer without a display must not
        // report the source as the graded frame.
        return FrameResult{FrameOutcome::SourcePassedThrough, kOver16KMessage};
    }
    size_t freeBytes = 0;
    size_t totalBytes = 0;
    // Memory is queried only for the footprint log. Requiring totalBytes >= freeBytes keeps the
    // unsigned subtraction from wrapping. The >> 20 turns bytes into MB, so 8 GiB becomes 8192.
    const cudaError_t status = cudaMemGetInfo(&freeBytes, &totalBytes);
    ONDRELLE_CHECK_CUDA(status);
    if (status == cudaSuccess && totalBytes >= freeBytes) {
        const std::uint64_t totalMB = totalBytes >> 20;
        const std::uint64_t usedMB = (totalBytes - freeBytes) >> 20;
        const FootprintNote note = noteFootprint(record.lastFootprintMB, usedMB, totalMB);
        if (note != FootprintNote::None)
            logMessage(footprintLine(note, usedMB, totalMB, record.gpuName, device));
    }
    // A record without buffers (not yet cleared, or torn down) passes the source through with no
    // message.
    if (record.buffersReady)
        return std::nullopt;
    copySourceToOutput(stream, frame);
    return FrameResult{FrameOutcome::SourcePassedThrough, {}};
}

void OndrelleDispatcher::waitForPreviousRun(DeviceRecord& record, cudaStream_t stream)
{
    if (record.lastRunRecorded)
        ONDRELLE_CHECK_CUDA(cudaStreamWaitEvent(stream, record.lastRunDone, 0));
}

void OndrelleDispatcher::markRunEnd(DeviceRecord& record, cudaStream_t stream)
{
    // The event is made lazily once per record. If creation fails, it stays null, lastRunRecorded
    // stays unset and later waits are skipped.
    if (!record.lastRunDone) {
        const cudaError_t created = cudaEventCreateWithFlags(&record.lastRunDone, cudaEventDisableTiming);
        ONDRELLE_CHECK_CUDA(created);
        if (created != cudaSuccess) {
            record.lastRunDone = nullptr;
            return;
        }
    }
    const cudaError_t recorded = cudaEventRecord(record.lastRunDone, stream);
    ONDRELLE_CHECK_CUDA(recorded);
    // A failed record leaves the flag false, so waitForPreviousRun and teardown do not wait on an
    // event that was never recorded.
    record.lastRunRecorded = recorded == cudaSuccess;
}

std::string dispatch::passThroughCountLine(int device, std::uint64_t frames)
{
    return "GPU #" + std::to_string(device) + ": " + std::to_string(frames) +
           " frame(s) passed the source through since the fatal GPU error.";
}

// A long render job on a failed device would fill the log with one technical message per frame.
void OndrelleDispatcher::notePassThrough(DeviceRecord& record, int device)
{
    // Only the first frame logs the full error. Frames 2 to 99 stay silent, then 100, 200 and
    // every later multiple log a count line.
    ++record.passThroughFrames;
    if (record.passThroughFrames == 1)
        logMessage("GPU #" + std::to_string(device) + " is out of use since a fatal GPU error (" + record.errorText +
                       "): the source passes through.",
                   LogLevel::error);
    else if (record.passThroughFrames % kPassThroughCountEvery == 0)
        logMessage(passThroughCountLine(device, record.passThroughFrames), LogLevel::error);
}

} // namespace Vexa
