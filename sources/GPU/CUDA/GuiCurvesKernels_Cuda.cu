#include "GuiCurvesKernels_Cuda.h"

#include <OndrelleLaunch.h>

#include "Kernels/ImageGrid.h"
#include "Modules/Gui/GuiCurves.h"

#if defined(ONDRELLE_GPU_STANDIN)
#include "GuiCurvesRows_StandIn.h"
#endif

// The canvas is square (width = height = n); the plot is laid out on its width.
__global__ void k_GUICurvesRenderAndDraw(int width, int height,
                                         ONDRELLE_KERNEL_RECORD(Vexa::OndrelleModulesSettings) settings,
                                         const float* splineTable, int splineCount, cudaSurfaceObject_t destination)
{
    int x;
    int y;
    if (!Vexa::threadPixel(width, height, x, y))
        return;
    const Vexa::gui::CurvePlot plot = Vexa::gui::curvePlot(width, settings.gui.curveExtended);
    const float3 c =
        Vexa::gui::curvesCanvasPixel(x, y, plot, settings, Vexa::SplineTable{splineTable, splineCount});
    surf2Dwrite(make_float4(c.x, c.y, c.z, 1.0f), destination, Vexa::surfaceX(x), y);
}

namespace Vexa {

cudaError_t launchGuiCurves(int width, int height, const OndrelleModulesSettings& settings, const float* splineTable,
                            int splineCount, cudaSurfaceObject_t destination, cudaStream_t stream)
{
    if (width <= 0 || height <= 0)
        return cudaGetLastError();
    const auto blocks = [](int n) { return static_cast<unsigned>((n + kCanvasBlockSide - 1) / kCanvasBlockSide); };
    const dim3 grid(blocks(width), blocks(height), 1), block(kCanvasBlockSide, kCanvasBlockSide, 1);
#if defined(ONDRELLE_GPU_STANDIN)
    // The spline table is device memory, which in the stand-in is the host's.
    if (width == height && ondrelle_standin::surfaceHoldsFloat4(destination, width, height) &&
        ondrelle_standin::launchHostTasks<k_GUICurvesRenderAndDraw>(
            "k_GUICurvesRenderAndDraw", grid, block, 0, stream,
            standin::CurvesCanvasRows(width, settings, SplineTable{splineTable, splineCount}, destination)))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH(k_GUICurvesRenderAndDraw, grid, block, 0, stream, width, height, settings, splineTable,
                    splineCount, destination);
    return cudaGetLastError();
}

} // namespace Vexa
