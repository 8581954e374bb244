#include "EffectsKernels_Cuda.h"

#include <OndrelleLaunch.h>

#include "ImageGrid.h"
#include "Modules/Effects/EffectsMath.h"

__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_effectsModule(int width, int height, float4* working, Vexa::OndrelleModulesSettings settings)
{
    size_t index;
    if (!settings.effects.effects_enabled || !Vexa::imagePixelIndex(width, height, index))
        return;
    working[index] = Vexa::effects::effectsPixel(working[index], settings.effects);
}

namespace Vexa {

cudaError_t launchEffectsModule(int width, int height, float4* working, const OndrelleModulesSettings& settings,
                                cudaStream_t stream)
{
    ONDRELLE_LAUNCH(k_effectsModule, imageGrid(width, height), imageBlock(), 0, stream, width, height, working,
                    settings);
    return cudaGetLastError();
}

} // namespace Vexa
