// The look's stages in their order on the working image, each launch checked.

#include "DispatcherCommon.h"

#include "EffectsKernels_Cuda.h"
#include "Errors/CudaErrorCheck.h"
#include "FrequencySplit_Cuda.h"
#include "MonitoringTools_Cuda.h"
#include "Modules/Contrast/ContrastMath.h"
#include "OndrelleKernels_Cuda.h"
#include "SmoothedTable_Cuda.h"
#include "TF3DKernels_Cuda.h"

#include <string>

namespace Vexa {

using namespace dispatch;

namespace {

// Runs `stage` on the whole working image, or on its low frequencies when the blend asks for a
// split and the render allows one.
void runWithOptionalSplit(DeviceRecord& record, cudaStream_t stream, const FrameBuffers& frame, float frequencyBlend,
                          bool allowed, GaussianFilter& lowPass, const std::function<void()>& stage)
{
    if (!(frequencyBlend > 0.0f) || !allowed) {
        stage();
        return;
    }
    runOnLowFrequencies(stream, frame.width, frame.height, lowPass,
                        FrequencySplitBuffers{frame.output, record.frequencyBuffer, record.filters->lowPassSurface()},
                        stage);
}

// The 3D vertex transformation through the smoothed table of the render's settings. Without a
// table (the cache could not make it and logged why) the stage is left out and false returned:
// Exec never runs on a missing or half-built table, and the frame is not the look asked for.
bool run3DStage(DeviceRecord& record, cudaStream_t stream, const OndrelleModulesSettings& settings,
                const FrameBuffers& frame, RunChecks& checks)
{
    const TF3DSettings& tf3D = settings.tf3D;
    const TexSurf3D* table = smoothedTableFor(record, stream, tf3D);
    if (!table) {
        checks.stageLeftOut();
        return false;
    }
    runWithOptionalSplit(record, stream, frame, tf3D.freqBlend, splitAllowed(settings.renderContext),
                         record.filters->lowPass3D(), [&] {
                             checks.check(launchTF3DMainModuleExec(frame.width, frame.height,
                                                                   record.filters->tableSize(), frame.output,
                                                                   table->surface(), tf3D, stream),
                                          __FILE__, __LINE__);
                         });
    return true;
}

void runEffectsStage(DeviceRecord& record, cudaStream_t stream, const OndrelleModulesSettings& settings,
                     const FrameBuffers& frame, RunChecks& checks)
{
    runWithOptionalSplit(record, stream, frame, settings.effects.effects_freqBlend,
                         splitAllowed(settings.renderContext), record.filters->lowPassEffects(), [&] {
                             checks.check(launchEffectsModule(frame.width, frame.height, frame.output, settings,
                                                              stream),
                                          __FILE__, __LINE__);
                         });
}

constexpr const char* kNoTableMessage =
    "Ondrelle could not render this frame: the 3D table of its look could not be made. The user log has the details.";

} // namespace

FrameResult OndrelleDispatcher::runStages(DeviceRecord& record, cudaStream_t stream,
                                          const OndrelleModulesSettings& settings, const FrameBuffers& frame,
                                          RunChecks& checks)
{
    const int w = frame.width;
    const int h = frame.height;
    float4* out = frame.output;

    record.smoothingCache->tick();
    record.smoothingCache->sweep();
    // A stage that fails to launch is logged and the next one runs, except at the two ends:
    // without the entry the output holds whatever the host left in it, and without the exit it
    // holds working values instead of the source's encoding. The source is copied then. Either
    // way the frame is reported failed (every failure of the run is counted after it).
    const FrameResult failed{FrameOutcome::Failed, {}};
    // Errors of the calls before it were checked and logged where they happened; cleared here,
    // the entry's check sees its own launch only.
    cudaGetLastError();
    const cudaError_t entry = launchInitModule(w, h, frame.source, out, settings, stream);
    checks.check(entry, __FILE__, __LINE__);
    if (entry != cudaSuccess) {
        copySourceToOutput(stream, frame);
        return failed;
    }
    if (contrastPreStageActive(settings.contrast))
        checks.check(launchPreModule(w, h, out, settings, stream), __FILE__, __LINE__);
    const bool tableMissing = (settings.tf3D.enabled & 1) && !run3DStage(record, stream, settings, frame, checks);
    if (settings.contrast.contrast_enabled || settings.dominantColors.enabled)
        checks.check(launch1DModule(w, h, out, settings, record.splineTable, record.splineCount, stream), __FILE__,
                     __LINE__);
    if (settings.tf3D.enabled & 1)
        checks.check(launchSatRolloffTransform(w, h, out, settings.tf3D, stream), __FILE__, __LINE__);
    if (settings.effects.effects_enabled)
        runEffectsStage(record, stream, settings, frame, checks);
    if (monitoringToolsShown(settings))
        runMonitoringTools(record, stream, settings, w, h, frame.source, out);
    const cudaError_t exit = launchOutModule(w, h, frame.source, out, settings, stream);
    checks.check(exit, __FILE__, __LINE__);
    if (exit != cudaSuccess) {
        copySourceToOutput(stream, frame);
        return failed;
    }
    if (tableMissing)
        return FrameResult{FrameOutcome::Failed, kNoTableMessage};
    return FrameResult{};
}

} // namespace Vexa
