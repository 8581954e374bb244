// Each pipeline kernel, run through the CUDA runtime, against its per-pixel reference over
// [-1, 2], NaN and ±Inf in every channel.

#include "OndrelleKernels_Cuda.h"

#include "DispatcherFixture.h"
#include "KernelHarness.h"
#include "Modules/ColorManagement/ColorManagementMath.h"
#include "Modules/Contrast/ContrastMath.h"

namespace {

using dispatcher_test::contrastDefaults;
using dispatcher_test::lookOff;
using ondrelle::testing::kernelMatchesReference;
using Vexa::OndrelleModulesSettings;

// The stand-in vectorises the kernels' loops with the C library's vector maths, which may round
// the last bit differently from the scalar calls of the reference (a card's exp2f and log2f
// allow 2 ulp). A saturated colour brought from a camera gamut into AP1 loses most of its
// digits to cancellation in the matrix, so such a bit can grow to about 5e-6 in the working
// value (seen with the sixteen-lane forms); a wrong curve or constant is off by far more.
const ondrelle::testing::HarnessOptions kOptions{.threshold = 1e-5f, .relative = true};

// In-place stages work on a copy of the input in the output buffer.
void copyInput(const float4* in, float4* out, int width, int height)
{
    cudaMemcpy(out, in, static_cast<size_t>(width) * height * sizeof(float4), cudaMemcpyDeviceToDevice);
}

TEST(PipelineKernels, EntryAndExitMatchTheirReferencesInEverySpace)
{
    for (int choice = 0; choice < Vexa::kCmsChoiceCount; ++choice) {
        for (bool rgc : {false, true}) {
            for (bool lutExport : {false, true}) {
                OndrelleModulesSettings s = lookOff(choice);
                s.colorManagement.rgcEnabled = rgc;
                s.renderContext.lutExportRender = lutExport;
                SCOPED_TRACE(::testing::Message() << "choice " << choice << " rgc " << rgc << " lut " << lutExport);
                EXPECT_TRUE(kernelMatchesReference(
                    [&](const float4* in, float4* out, int w, int h) { Vexa::launchInitModule(w, h, in, out, s, 0); },
                    [&](float4 c) { return Vexa::entryStagePixel(c, s.colorManagement, lutExport); }, kOptions));
                EXPECT_TRUE(kernelMatchesReference(
                    [&](const float4* in, float4* out, int w, int h) {
                        copyInput(in, out, w, h);
                        Vexa::launchOutModule(w, h, in, out, s, 0);
                    },
                    [&](float4 c) { return Vexa::exitStagePixel(c, c, s.colorManagement, lutExport); }, kOptions));
            }
        }
    }
}

TEST(PipelineKernels, ContrastStagesMatchTheirReferences)
{
    OndrelleModulesSettings shaped = contrastDefaults();
    shaped.contrast.contrast_contrast = 1.6f;
    shaped.contrast.contrast_whiteOffset = 1.2f;
    shaped.contrast.contrast_blackOffset = 0.8f;
    shaped.contrast.contrast_midPush = 0.05f;
    shaped.contrast.contrast_lumaBlend = 0.5f;
    shaped.contrast.contrast_blend = 1.5f;
    shaped.contrast.contrast_exposure = 0.7f;
    shaped.contrast.contrast_flare = -0.4f;
    OndrelleModulesSettings off = shaped;
    off.contrast.contrast_enabled = false;
    for (const OndrelleModulesSettings& s : {contrastDefaults(), shaped, off}) {
        EXPECT_TRUE(kernelMatchesReference(
            [&](const float4* in, float4* out, int w, int h) {
                copyInput(in, out, w, h);
                Vexa::launchPreModule(w, h, out, s, 0);
            },
            [&](float4 c) { return Vexa::preStagePixel(c, s.contrast); }, kOptions));
        EXPECT_TRUE(kernelMatchesReference(
            [&](const float4* in, float4* out, int w, int h) {
                copyInput(in, out, w, h);
                Vexa::launch1DModule(w, h, out, s, nullptr, 0, 0);
            },
            [&](float4 c) { return Vexa::withAlpha(Vexa::contrastPixel(Vexa::rgbOf(c), s.contrast), c.w); },
            kOptions));
    }
}

} // namespace
