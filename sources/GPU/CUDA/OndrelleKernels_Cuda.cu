#include "OndrelleKernels_Cuda.h"

#include <OndrelleLaunch.h>

#include "ImageGrid.h"
#include "Modules/ColorManagement/ColorManagementMath.h"
#include "Modules/Contrast/ContrastMath.h"
#include "Modules/DominantColors/DominantColorsMath.h"

__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_initModule(int width, int height, const float4* source, float4* working, Vexa::OndrelleModulesSettings settings)
{
    size_t index;
    if (!Vexa::imagePixelIndex(width, height, index))
        return;
    working[index] =
        Vexa::entryStagePixel(source[index], settings.colorManagement, settings.renderContext.lutExportRender);
}

__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_preModule(int width, int height, float4* working, Vexa::OndrelleModulesSettings settings)
{
    size_t index;
    if (!Vexa::imagePixelIndex(width, height, index))
        return;
    working[index] = Vexa::preStagePixel(working[index], settings.contrast);
}

__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_1DModule(int width, int height, float4* working, Vexa::OndrelleModulesSettings settings,
               Vexa::ContrastCurve contrastCurve, Vexa::ToneCurveFrame toneCurveFrame)
{
    size_t index;
    if (!Vexa::imagePixelIndex(width, height, index))
        return;
    const float4 pixel = working[index];
    float3 rgb = Vexa::contrastPixel(Vexa::rgbOf(pixel), settings.contrast, contrastCurve);
    rgb = Vexa::dominantColorsPixel(rgb, settings.dominantColors, toneCurveFrame);
    working[index] = Vexa::withAlpha(rgb, pixel.w);
}

__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_outModule(int width, int height, const float4* source, float4* working, Vexa::OndrelleModulesSettings settings)
{
    size_t index;
    if (!Vexa::imagePixelIndex(width, height, index))
        return;
    working[index] = Vexa::exitStagePixel(working[index], source[index], settings.colorManagement,
                                          settings.renderContext.lutExportRender);
}

namespace Vexa {

cudaError_t launchInitModule(int width, int height, const float4* source, float4* working,
                             const OndrelleModulesSettings& settings, cudaStream_t stream)
{
    ONDRELLE_LAUNCH(k_initModule, imageGrid(width, height), imageBlock(), 0, stream, width, height, source, working,
                    settings);
    return cudaGetLastError();
}

cudaError_t launchPreModule(int width, int height, float4* working, const OndrelleModulesSettings& settings,
                            cudaStream_t stream)
{
    ONDRELLE_LAUNCH(k_preModule, imageGrid(width, height), imageBlock(), 0, stream, width, height, working, settings);
    return cudaGetLastError();
}

cudaError_t launch1DModule(int width, int height, float4* working, const OndrelleModulesSettings& settings,
                           const float* splineTable, int splineCount, cudaStream_t stream)
{
    // The curves' constants are the same for every pixel: made once here, not per thread.
    const ContrastCurve contrastCurve =
        settings.contrast.contrast_enabled ? makeContrastCurve(settings.contrast) : ContrastCurve{};
    const ToneCurveFrame toneCurveFrame = makeToneCurveFrame(settings.dominantColors, {splineTable, splineCount});
    ONDRELLE_LAUNCH(k_1DModule, imageGrid(width, height), imageBlock(), 0, stream, width, height, working, settings,
                    contrastCurve, toneCurveFrame);
    return cudaGetLastError();
}

cudaError_t launchOutModule(int width, int height, const float4* source, float4* working,
                            const OndrelleModulesSettings& settings, cudaStream_t stream)
{
    ONDRELLE_LAUNCH(k_outModule, imageGrid(width, height), imageBlock(), 0, stream, width, height, source, working,
                    settings);
    return cudaGetLastError();
}

} // namespace Vexa
