#include "LutExportKernels_Cuda.h"

#include <OndrelleLaunch.h>

#include "ImageGrid.h"
#include "Modules/ColorManagement/ColorManagementMath.h"
#include "Modules/LutExport/LutLattice.h"

// Instantiated per colour option and gamut-compression switch, as the entry stage is: every
// lattice point runs straight through the curves of its space.
template <int32_t Choice, bool GamutCompression>
__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_LUTExportModule(int width, int height, float4* lattice, int size)
{
    int x = 0;
    int y = 0;
    if (!Vexa::threadPixel(width, height, x, y))
        return;
    const float3 code = Vexa::latticeCode(static_cast<unsigned>(x), static_cast<unsigned>(y), size);
    lattice[Vexa::pixelIndex(x, y, width)] = Vexa::lutLatticePoint(code, Choice, GamutCompression);
}

namespace Vexa {

cudaError_t launchLutExportLattice(int size, float4* lattice, const OndrelleModulesSettings& settings,
                                   cudaStream_t stream)
{
    const int width = latticeImageWidth(size);
    const int height = size;
    withCmsChoice(settings.colorManagement.cmsChoices, [&](auto choice) {
        const auto launch = [&](auto gamutCompression) {
            constexpr auto k_LUTExportModule =
                &::k_LUTExportModule<decltype(choice)::value, decltype(gamutCompression)::value>;
            ONDRELLE_LAUNCH_IMAGE(k_LUTExportModule, imageGrid(width, height), imageBlock(), 0, stream, width,
                                  height, lattice, size);
        };
        if (settings.colorManagement.rgcEnabled)
            launch(std::true_type());
        else
            launch(std::false_type());
    });
    return cudaGetLastError();
}

} // namespace Vexa
