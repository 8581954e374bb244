/*
 * Checks the CUDA effects kernel against its per-pixel reference, effectsPixel, through the kernel
 * harness. It tries a bleach look switched on, and the same look switched off, which must return
 * every pixel unchanged. The kernel runs in place on a device copy of the harness input, so the
 * launch sees one buffer, as in the pipeline.
 */
#include "GPU/CUDA/EffectsKernels_Cuda.h"
#include "Modules/Effects/EffectsMath.h"

#include <KernelHarness.h>
#include <cuda_runtime.h>
#include <gtest/gtest.h>

namespace effects_test {
namespace {

// Every bleach control is set away from its start value, so a mistake in any one of them shows in
// the comparison.
Vexa::OndrelleModulesSettings bleachLook(bool enabled)
{
    Vexa::OndrelleModulesSettings s{};
    s.effects = Vexa::effectsStartSettings();
    s.effects.effects_enabled = enabled;
    s.effects.effects_globalBlend = 0.8f;
    s.effects.effects_bleachBypass = 0.9f;
    s.effects.effects_bleachHighlights = 0.7f;
    s.effects.effects_bleachShadows = 0.6f;
    s.effects.effects_bleachChroma = 0.4f;
    return s;
}

// Runs the stage in place on a copy of the input, as the pipeline runs it on its working image.
auto inPlaceStage(const Vexa::OndrelleModulesSettings& settings)
{
    // Settings are captured by value, because the returned lambda outlives the argument it was
    // made from.
    return [settings](const float4* in, float4* out, int width, int height) {
        cudaMemcpy(out, in, static_cast<size_t>(width) * height * sizeof(float4), cudaMemcpyDeviceToDevice);
        ASSERT_EQ(Vexa::launchEffectsModule(width, height, out, settings, nullptr), cudaSuccess);
    };
}

TEST(EffectsKernel, MatchesItsReferenceAndLeavesPixelsAloneWhenOff)
{
    const Vexa::OndrelleModulesSettings on = bleachLook(true);
    EXPECT_TRUE(ondrelle::testing::kernelMatchesReference(
        inPlaceStage(on), [&](float4 c) { return Vexa::effects::effectsPixel(c, on.effects); },
        {.threshold = 1e-5f, .relative = true}));
    // The off case uses the harness's default options, and its reference returns the input as it
    // came in.
    EXPECT_TRUE(ondrelle::testing::kernelMatchesReference(inPlaceStage(bleachLook(false)), [](float4 c) { return c; }));
}

} // namespace
} // namespace effects_test
