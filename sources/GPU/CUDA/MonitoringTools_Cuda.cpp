#include "MonitoringTools_Cuda.h"

#include "CubeComposite_Cuda.h"
#include "CurveComposite_Cuda.h"
#include "Errors/CudaErrorCheck.h"
#include "GuiOverlayKernels_Cuda.h"
#include "Log/LogMessage.h"

#include <exception>
#include <string>

namespace Vexa {

bool monitoringToolsShown(const OndrelleModulesSettings& settings)
{
    const RenderContextSettings& context = settings.renderContext;
    return settings.gui.enabled && !context.noSpatialAwareness && !context.lutExportRender && !context.thumbnailRender;
}

void runMonitoringTools(DeviceRecord& record, cudaStream_t stream, const OndrelleModulesSettings& settings, int width,
                        int height, const float4* source, float4* out)
{
    ONDRELLE_CHECK_CUDA(
        launchGuiOverlay(width, height, source, out, settings, record.splineTable, record.splineCount, stream));
    if (settings.gui.showCube) {
        try {
            runCubeComposite(record, stream, settings, width, height, out);
        } catch (const std::exception& failure) {
            logMessage(std::string("Skipping cube composite: ") + failure.what(), LogLevel::warning);
        }
        return;
    }
    if (!settings.gui.showCurves)
        return;
    if (!record.compositing)
        record.compositing = std::make_unique<CompositingTextures>(record.filters->device());
    try {
        runCurveComposite(*record.compositing, stream, settings, record.splineTable, record.splineCount, width,
                          height, out);
    } catch (const std::exception& failure) {
        logMessage(std::string("Skipping curve composite: ") + failure.what(), LogLevel::warning);
    }
}

} // namespace Vexa
