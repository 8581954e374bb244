/*
 * Decides whether a render shows the monitoring tools and runs them into out. The overlay kernel
 * paints the patterns first, then either the cube composite or the curve composite is drawn over
 * it. The curve geometry is prepared before the overlay because its presence decides whether the
 * overlay writes every pixel or only the pattern pixels. A composite that throws is logged as a
 * warning and skipped, so the render continues.
 */
#include "MonitoringTools_Cuda.h"

#include "CubeComposite_Cuda.h"
#include "CurveComposite_Cuda.h"
#include "Errors/CudaErrorCheck.h"
#include "GuiOverlayKernels_Cuda.h"
#include "Log/LogMessage.h"

#include <exception>
#include <optional>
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
    // A curve composite that will run writes every pixel with alpha 1: the patterns then write
    // their own pixels only.
    std::optional<CurveCompositeGeometry> curves;
    // Curves run only when the cube is off; when both are asked for, the cube takes their place.
    if (!settings.gui.showCube && settings.gui.showCurves) {
        // The compositing textures are made on first need and kept in the record for later
        // renders.
        if (!record.compositing)
            record.compositing = std::make_unique<CompositingTextures>(record.filters->device());
        curves = prepareCurveComposite(*record.compositing, settings, width, height);
    }
    ONDRELLE_CHECK_CUDA(launchGuiOverlay(width, height, source, out, settings, record.splineTable,
                                         record.splineCount, stream,
                                         curves ? OverlayWrites::PatternPixels : OverlayWrites::EveryPixel));
    if (settings.gui.showCube) {
        try {
            runCubeComposite(record, stream, settings, width, height, out);
        } catch (const std::exception& failure) {
            logMessage(std::string("Skipping cube composite: ") + failure.what(), LogLevel::warning);
        }
        return;
    }
    if (!curves)
        return;
    try {
        drawCurveComposite(*record.compositing, *curves, stream, settings, record.splineTable, record.splineCount,
                           width, height, out);
    } catch (const std::exception& failure) {
        logMessage(std::string("Skipping curve composite: ") + failure.what(), LogLevel::warning);
    }
}

} // namespace Vexa
