#include "GuiOverlayKernels_Cuda.h"

#include <OndrelleLaunch.h>

#include "ImageGrid.h"
#include "Modules/ColorManagement/ColorManagementMath.h"
#include "Modules/Gui/GuiPatterns.h"

#if defined(ONDRELLE_GPU_STANDIN)
#include "GuiOverlayRows_StandIn.h"
#endif

// Every pixel starts from its working value, also where the source is negative: the tools show
// the look, they never take it away from the rest of the image. The source is not read. With
// `patternPixelsOnly` a pixel outside every pattern is left as it is.
__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_GUIoverlayDrawingTransform(int width, int height, const float4* source, float4* working,
                                 ONDRELLE_KERNEL_RECORD(Vexa::OndrelleModulesSettings) settings,
                                 const float* splineTable, int splineCount, bool patternPixelsOnly)
{
    using namespace Vexa::gui;
    (void)source;
    int x;
    int y;
    if (!Vexa::threadPixel(width, height, x, y))
        return;
    const size_t index = Vexa::pixelIndex(x, y, width);
    const PatternLayout layout = patternLayout(width, height, settings);
    const PatternHit hit = visiblePattern(x, y, layout, settings.contrast);
    if (hit.element == PatternElement::None && patternPixelsOnly)
        return;
    const float3 painted = hit.element == PatternElement::None
                               ? Vexa::rgbOf(working[index])
                               : elementColour(hit, layout, settings, Vexa::SplineTable{splineTable, splineCount});
    working[index] = Vexa::withAlpha(painted, 1.0f);
}

namespace Vexa {

cudaError_t launchGuiOverlay(int width, int height, const float4* source, float4* working,
                             const OndrelleModulesSettings& settings, const float* splineTable, int splineCount,
                             cudaStream_t stream, OverlayWrites writes)
{
    const bool patternPixelsOnly = writes == OverlayWrites::PatternPixels;
#if defined(ONDRELLE_GPU_STANDIN)
    // The working image and the spline table are device memory, which in the stand-in is the host's.
    if (width > 0 && height > 0 &&
        ondrelle_standin::launchHostTasks<k_GUIoverlayDrawingTransform>(
            "k_GUIoverlayDrawingTransform", imageGrid(width, height), imageBlock(), 0, stream,
            standin::PatternOverlayRows(width, height, working, settings, SplineTable{splineTable, splineCount},
                                        patternPixelsOnly)))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH(k_GUIoverlayDrawingTransform, imageGrid(width, height), imageBlock(), 0, stream, width, height,
                    source, working, settings, splineTable, splineCount, patternPixelsOnly);
    return cudaGetLastError();
}

} // namespace Vexa
