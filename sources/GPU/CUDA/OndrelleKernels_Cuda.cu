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
    if (!Vexa::threadPixelIndex(width, height, index))
        return;
    working[index] = Vexa::entryStagePixel(source[index], Choice, GamutCompression, false);
}

__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_preModule(int width, int height, float4* working, Vexa::OndrelleModulesSettings settings)
{
    size_t index;
    if (!Vexa::threadPixelIndex(width, height, index))
        return;
    working[index] = Vexa::preStagePixel(working[index], settings.contrast);
}

// Instantiated per contrast pass count (0 with the section off), with or without the tone
// curves and per set of tone-curve stages, as the launch finds them: a pixel runs only the
// sections and stages that act.
template <int ContrastPasses, bool ToneCurves, int ToneCurveStages>
__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_1DModule(int width, int height, float4* working, ONDRELLE_KERNEL_RECORD(Vexa::OndrelleModulesSettings) settings,
               ONDRELLE_KERNEL_RECORD(Vexa::ContrastCurve) contrastCurve,
               ONDRELLE_KERNEL_RECORD(Vexa::ToneCurveFrame) toneCurveFrame)
{
    size_t index;
    if (!Vexa::threadPixelIndex(width, height, index))
        return;
    const float4 pixel = working[index];
    float3 rgb = Vexa::rgbOf(pixel);
    if constexpr (ContrastPasses > 0)
        rgb = Vexa::contrastSection<ContrastPasses>(rgb, settings.contrast, contrastCurve);
    if constexpr (ToneCurves)
        rgb = Vexa::toneCurvesSection<ToneCurveStages>(rgb, settings.dominantColors, toneCurveFrame);
    working[index] = Vexa::withAlpha(rgb, pixel.w);
}

template <int32_t Choice, bool LutExport>
__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_outModule(int width, int height, const float4* source, float4* working)
{
    size_t index;
    if (!Vexa::threadPixelIndex(width, height, index))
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
    const bool contrast = settings.contrast.contrast_enabled;
    const ContrastCurve contrastCurve = contrast ? makeContrastCurve(settings.contrast) : ContrastCurve{};
    const ToneCurveFrame toneCurveFrame = makeToneCurveFrame(settings.dominantColors, {splineTable, splineCount});
    const int contrastPasses = contrast ? blendPassCount(settings.contrast.contrast_blend) : 0;
    const bool toneCurves = toneCurvesSectionActive(settings.dominantColors, toneCurveFrame);
    const auto launch = [&](auto passes, auto withToneCurves, auto stages) {
        constexpr auto k_1DModule =
            &::k_1DModule<decltype(passes)::value, decltype(withToneCurves)::value, decltype(stages)::value>;
        ONDRELLE_LAUNCH_IMAGE(k_1DModule, imageGrid(width, height), imageBlock(), 0, stream, width, height, working,
                              settings, contrastCurve, toneCurveFrame);
    };
    const auto withSections = [&](auto passes) {
        if (toneCurves)
            withToneCurveStages(toneCurveStages(settings.dominantColors, toneCurveFrame),
                                [&](auto stages) { launch(passes, std::true_type(), stages); });
        else
            launch(passes, std::false_type(), std::integral_constant<int, 0>());
    };
    if (contrastPasses == 2)
        withSections(std::integral_constant<int, 2>());
    else if (contrastPasses == 1)
        withSections(std::integral_constant<int, 1>());
    else
        withSections(std::integral_constant<int, 0>());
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
