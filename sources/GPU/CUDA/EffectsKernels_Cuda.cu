#include "EffectsKernels_Cuda.h"

#include <OndrelleLaunch.h>

#include "ImageGrid.h"
#include "Modules/Effects/EffectsMath.h"

// Launched only while the module is on, so every pixel takes the same path.
__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_effectsModule(int width, int height, float4* working, ONDRELLE_KERNEL_RECORD(Vexa::EffectsSettings) settings)
{
    size_t index;
    if (!Vexa::threadPixelIndex(width, height, index))
        return;
    working[index] = Vexa::effects::effectsPixel(working[index], settings);
}

namespace Vexa {

cudaError_t launchEffectsModule(int width, int height, float4* working, const OndrelleModulesSettings& settings,
                                cudaStream_t stream)
{
    if (settings.effects.effects_enabled)
        ONDRELLE_LAUNCH_IMAGE(k_effectsModule, imageGrid(width, height), imageBlock(), 0, stream, width, height,
                              working, settings.effects);
    return cudaGetLastError();
}

} // namespace Vexa
