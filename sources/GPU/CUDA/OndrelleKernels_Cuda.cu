#include "OndrelleKernels_Cuda.h"

#include <OndrelleLaunch.h>

#include "ImageGrid.h"
#include "Modules/ColorManagement/ColorManagementMath.h"
#include "Modules/Contrast/ContrastMath.h"
#include "Modules/DominantColors/DominantColorsMath.h"

// The entry and exit stages are instantiated per colour option (and gamut-compression switch,
// and for the exit the LUT-export form): each pixel then runs straight through its curves, with
// no choice left to make. A LUT-export entry only clamps, which is the working encoding's
// instantiation without gamut compression.
template <int32_t Choice, bool GamutCompression>
__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_initModule(int width, int height, const float4* source, float4* working)
{
    size_t index;
    if (!Vexa::imagePixelIndex(width, height, index))
        return;
    working[index] = Vexa::entryStagePixel(source[index], Choice, GamutCompression, false);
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

template <int32_t Choice, bool LutExport>
__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_outModule(int width, int height, const float4* source, float4* working)
{
    size_t index;
    if (!Vexa::imagePixelIndex(width, height, index))
        return;
    working[index] = Vexa::exitStagePixel(working[index], source[index], Choice, LutExport);
}

namespace Vexa {

namespace {

// The launch of one instantiation. The local pointer carries the kernel's own name, which the
// launch reports (the stand-in counts launches by name).
template <int32_t Choice, bool GamutCompression>
void launchInitInstance(int width, int height, const float4* source, float4* working, cudaStream_t stream)
{
    constexpr auto k_initModule = &::k_initModule<Choice, GamutCompression>;
    ONDRELLE_LAUNCH_IMAGE(k_initModule, imageGrid(width, height), imageBlock(), 0, stream, width, height, source,
                          working);
}

template <int32_t Choice, bool LutExport>
void launchOutInstance(int width, int height, const float4* source, float4* working, cudaStream_t stream)
{
    constexpr auto k_outModule = &::k_outModule<Choice, LutExport>;
    ONDRELLE_LAUNCH_IMAGE(k_outModule, imageGrid(width, height), imageBlock(), 0, stream, width, height, source,
                          working);
}

} // namespace

cudaError_t launchInitModule(int width, int height, const float4* source, float4* working,
                             const OndrelleModulesSettings& settings, cudaStream_t stream)
{
    if (settings.renderContext.lutExportRender) {
        launchInitInstance<kCmsAcescctAp1, false>(width, height, source, working, stream);
        return cudaGetLastError();
    }
    withCmsChoice(settings.colorManagement.cmsChoices, [&](auto choice) {
        if (settings.colorManagement.rgcEnabled)
            launchInitInstance<decltype(choice)::value, true>(width, height, source, working, stream);
        else
            launchInitInstance<decltype(choice)::value, false>(width, height, source, working, stream);
    });
    return cudaGetLastError();
}

cudaError_t launchPreModule(int width, int height, float4* working, const OndrelleModulesSettings& settings,
                            cudaStream_t stream)
{
    ONDRELLE_LAUNCH_IMAGE(k_preModule, imageGrid(width, height), imageBlock(), 0, stream, width, height, working, settings);
    return cudaGetLastError();
}

cudaError_t launch1DModule(int width, int height, float4* working, const OndrelleModulesSettings& settings,
                           const float* splineTable, int splineCount, cudaStream_t stream)
{
    // The curves' constants are the same for every pixel: made once here, not per thread.
    const ContrastCurve contrastCurve =
        settings.contrast.contrast_enabled ? makeContrastCurve(settings.contrast) : ContrastCurve{};
    const ToneCurveFrame toneCurveFrame = makeToneCurveFrame(settings.dominantColors, {splineTable, splineCount});
    ONDRELLE_LAUNCH_IMAGE(k_1DModule, imageGrid(width, height), imageBlock(), 0, stream, width, height, working, settings,
                    contrastCurve, toneCurveFrame);
    return cudaGetLastError();
}

cudaError_t launchOutModule(int width, int height, const float4* source, float4* working,
                            const OndrelleModulesSettings& settings, cudaStream_t stream)
{
    withCmsChoice(settings.colorManagement.cmsChoices, [&](auto choice) {
        if (settings.renderContext.lutExportRender)
            launchOutInstance<decltype(choice)::value, true>(width, height, source, working, stream);
        else
            launchOutInstance<decltype(choice)::value, false>(width, height, source, working, stream);
    });
    return cudaGetLastError();
}

} // namespace Vexa
