// The 1D stage's kernel against the host section, for each set of tone-curve stages the launch
// can pick (each stage alone, all of them, the mask shown, a blend's second pass), with the
// contrast section off, on and making two passes: a wrong pick leaves a stage out or runs one
// that should not act. Inputs cover [-1, 2], NaN and ±Inf in every channel, rows of odd widths.

#include "ToneCurveTestSupport.h"

#include "KernelHarness.h"
#include "OndrelleKernels_Cuda.h"
#include "Modules/ColorManagement/ColorManagementMath.h"
#include "Modules/Contrast/ContrastMath.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vexa {
namespace {

using test::defaultToneCurves;
using test::shippedSplineCount;
using test::shippedSplineTable;

// The vector maths may round a last bit differently from the host's; the ACEScct encode of a dark
// value and the contrast curve's powers grow such a bit to about 1e-5.
const ondrelle::testing::HarnessOptions kOptions{.threshold = 5e-5f, .relative = true};

OndrelleModulesSettings withToneCurves(const std::function<void(DominantColorsSettings&)>& stages, int contrastPasses)
{
    OndrelleModulesSettings s{};
    s.dominantColors = defaultToneCurves();
    s.dominantColors.enabled = true;
    stages(s.dominantColors);
    s.contrast = ContrastSettings{contrastPasses > 0, 1.3f, 2.0f, 0.95f, 1.5f, 1.02f, 0.02f, 1.0f,
                                  0.0f, 0.0f, 0.3f, contrastPasses > 1 ? 1.5f : 1.0f};
    return s;
}

TEST(ToneCurveKernel, EveryStageSetMatchesTheHostSection)
{
    using Stages = std::function<void(DominantColorsSettings&)>;
    const Stages stageSets[] = {
        [](DominantColorsSettings& d) { d.lowSat = 0.8f; d.lowHue = 200.0f; },
        [](DominantColorsSettings& d) { d.highSat = 0.9f; d.highHue = 40.0f; d.highSubtractive = 1.0f; },
        [](DominantColorsSettings& d) { d.medEnabled = true; d.medSat = 0.6f; d.medHue = 120.0f; },
        [](DominantColorsSettings& d) { d.globalTintEnabled = true; d.globalTintSat = 0.4f; d.globalTintHue = 300.0f; },
        [](DominantColorsSettings& d) {
            d.lowSat = 0.5f; d.highSat = 0.5f; d.lowOffset = -0.2f; d.medEnabled = true; d.medSat = 0.3f;
            d.globalTintEnabled = true; d.globalTintSat = 0.2f; d.sat_blend = 0.6f; d.invertSatBlend = true;
        },
        [](DominantColorsSettings& d) { d.highSat = 0.7f; d.global_blend = 1.6f; d.lowOffset = 0.3f; },
        [](DominantColorsSettings& d) { d.visualizeSatBlend = true; d.sat_blend = 0.8f; },
    };
    const float* table = shippedSplineTable().data();
    const int count = shippedSplineCount();
    for (std::size_t set = 0; set < std::size(stageSets); ++set) {
        for (int passes : {0, 1, 2}) {
            const OndrelleModulesSettings s = withToneCurves(stageSets[set], passes);
            SCOPED_TRACE(testing::Message() << "stage set " << set << ", contrast passes " << passes);
            EXPECT_TRUE(ondrelle::testing::kernelMatchesReference(
                [&](const float4* in, float4* out, int w, int h) {
                    cudaMemcpy(out, in, static_cast<size_t>(w) * h * sizeof(float4), cudaMemcpyDeviceToDevice);
                    EXPECT_EQ(launch1DModule(w, h, out, s, table, count, 0), cudaSuccess);
                },
                [&](float4 c) {
                    const float3 contrasted = contrastPixel(rgbOf(c), s.contrast);
                    return withAlpha(dominantColorsPixel(contrasted, s.dominantColors, table, count), c.w);
                },
                kOptions));
        }
    }
}

} // namespace
} // namespace Vexa
