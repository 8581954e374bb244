// The 3D vertex transformation and the effects inside a render: their frequency splits keep
// the image's detail, renders without spatial awareness never split, and the 3D table comes
// from the smoothing cache.

#include "DispatcherFixture.h"

#include "Errors/CudaMemoryException.h"
#include "Filters/GaussianFilter_Cuda.h"
#include "Kernels/SpatialKernels_Cuda.h"
#include "Modules/Effects/EffectsMath.h"
#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DSummitTargets.h"
#include "SmoothedTableCount.h"

#include <cmath>
#include <vector>

namespace {

using dispatcher_test::DispatcherTest;
using dispatcher_test::Frame;
using dispatcher_test::lookOff;
using ondrelle_standin::hooks::launchCount;

// Small frame and one sigma. kSigma serves both as the filter's sigma in lowPassOf and as the
// frequency blend of the looks, so the test's low band matches the pipeline's split.
constexpr int kWidth = 48;
constexpr int kHeight = 40;
constexpr float kSigma = 3.0f;

// Smooth ramps with fine stripes on top, inside [0.1, 0.9], opaque: ACEScct in and out, so the
// working image is the source itself.
std::vector<float4> texturedImage()
{
    std::vector<float4> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Every third pixel along x + 2y gets a stripe: fine detail that the low pass smears
            // and the split must carry through unchanged.
            const float stripe = ((x + 2 * y) % 3 == 0) ? 0.08f : 0.0f;
            pixels.push_back(make_float4(0.15f + 0.6f * x / kWidth + stripe, 0.5f + 0.3f * std::sin(0.2f * y),
                                         0.2f + 0.5f * y / kHeight + stripe, 1.0f));
        }
    return pixels;
}

// The low-pass image the pipeline's filter makes of `pixels`, opaque (the filter's alpha is the
// weight sum's inverse; the split sets it to 1).
std::vector<float4> lowPassOf(const std::vector<float4>& pixels)
{
    const size_t bytes = pixels.size() * sizeof(float4);
    float4* device = nullptr;
    EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&device), bytes), cudaSuccess);
    cudaMemcpy(device, pixels.data(), bytes, cudaMemcpyHostToDevice);
    {
        Vexa::CudaSpatialFilterPool pool(0);
        Vexa::TexSurf blurred(0, kWidth, kHeight, 4);
        Vexa::GaussianFilter filter(0, pool, kWidth, kHeight, kSigma);
        filter.apply(nullptr, device, blurred);
        EXPECT_EQ(Vexa::launchWriteTextureToBuff(kWidth, kHeight, blurred.texture(), device, nullptr), cudaSuccess);
    }
    std::vector<float4> low(pixels.size());
    cudaMemcpy(low.data(), device, bytes, cudaMemcpyDeviceToHost);
    cudaFree(device);
    for (float4& p : low)
        p.w = 1.0f;
    return low;
}

Vexa::OndrelleModulesSettings bleachLook(float frequencyBlend)
{
    // lookOff first, so only the effects module changes the image; chroma emphasis 0.5 also
    // exercises the chroma path.
    Vexa::OndrelleModulesSettings s = lookOff();
    s.effects = Vexa::effectsStartSettings();
    s.effects.effects_enabled = true;
    s.effects.effects_freqBlend = frequencyBlend;
    s.effects.effects_bleachBypass = 1.0f;
    s.effects.effects_bleachHighlights = 1.0f;
    s.effects.effects_bleachShadows = 1.0f;
    s.effects.effects_bleachChroma = 0.5f;
    return s;
}

// A red hue shift, with the saturation roll-off out of reach so that the stage after the split
// leaves colours alone.
Vexa::OndrelleModulesSettings hueShiftLook(float frequencyBlend)
{
    Vexa::OndrelleModulesSettings s = lookOff();
    s.tf3D = Vexa::makeDefaultTF3DSettings();
    s.tf3D.freqBlend = frequencyBlend;
    s.tf3D.summits[Vexa::kSummitRed].deltaHue = 0.06f;
    for (Vexa::SummitSettings& summit : s.tf3D.summits)
        summit.satRolloffThreshold = 100.0f;
    // Called after all summit edits so the targets it computes see the red shift and the raised
    // roll-off thresholds.
    Vexa::computeSummitTargets(s.tf3D);
    return s;
}

// Compares RGB only; alpha is ignored.
float worstDifference(const std::vector<float4>& a, const std::vector<float4>& b)
{
    float worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::fmax(worst, std::fmax(std::fabs(a[i].x - b[i].x),
                                           std::fmax(std::fabs(a[i].y - b[i].y), std::fabs(a[i].z - b[i].z))));
    return worst;
}

class LookStageDispatchTest : public DispatcherTest {
protected:
    // Each call makes a fresh frame and prepares the dispatcher before rendering, so renders in
    // one test do not share buffers.
    std::vector<float4> render(const std::vector<float4>& source, const Vexa::OndrelleModulesSettings& settings)
    {
        Frame frame(kWidth, kHeight, source);
        prepare();
        EXPECT_TRUE(dispatcher->renderFrame(0, settings, {}, frame.buffers()));
        return frame.output();
    }
};

TEST_F(LookStageDispatchTest, EffectsOnTheLowFrequenciesKeepTheDetail)
{
    const std::vector<float4> image = texturedImage();
    const std::vector<float4> low = lowPassOf(image);
    const Vexa::OndrelleModulesSettings look = bleachLook(kSigma);
    const std::vector<float4> out = render(image, look);

    // out = fx(low) + (image − low): what the stage added to the low band, and the detail as it was.
    std::vector<float4> expected(image.size());
    for (size_t i = 0; i < image.size(); ++i) {
        const float4 f = Vexa::effects::effectsPixel(low[i], look.effects);
        expected[i] = make_float4(f.x + image[i].x - low[i].x, f.y + image[i].y - low[i].y,
                                  f.z + image[i].z - low[i].z, 1.0f);
    }
    EXPECT_LT(worstDifference(out, expected), 2e-5f);
    // One subtraction launch in the whole test: the only render with a nonzero blend split once.
    EXPECT_EQ(launchCount("k_subFilter"), 1u);

    std::vector<float4> wholeImage(image.size());
    for (size_t i = 0; i < image.size(); ++i)
        wholeImage[i] = Vexa::effects::effectsPixel(image[i], look.effects);
    // The split must change the result by more than 1e-3, or the match above would prove nothing
    // about the split.
    EXPECT_GT(worstDifference(out, wholeImage), 1e-3f) << "the split changes the result";
    EXPECT_LT(worstDifference(render(image, bleachLook(0.0f)), wholeImage), 2e-5f) << "no blend, no split";
}

TEST_F(LookStageDispatchTest, RendersWithoutSpatialAwarenessNeverSplit)
{
    const std::vector<float4> image = texturedImage();
    struct Case {
        const char* what;
        Vexa::RenderContextSettings context;
    };
    // Each case sets exactly one of the three context flags, so each reason to skip the split is
    // tried alone.
    const Case cases[] = {{"no spatial awareness", {true, false, false}},
                          {"LUT export", {false, true, false}},
                          {"thumbnail", {false, false, true}}};
    Vexa::OndrelleModulesSettings look = bleachLook(kSigma);
    look.tf3D = hueShiftLook(kSigma).tf3D;
    for (const Case& c : cases) {
        look.renderContext = c.context;
        const auto count = [](const char* kernel) { return launchCount(kernel); };
        // Counts are taken before each render, so each case must add exactly one effects launch
        // and one 3D execution. The Gaussian and subtraction kernels must never run at all.
        const std::uint64_t fx = count("k_effectsModule"), exec = count("k_TF3DMainModule_Exec");
        render(image, look);
        EXPECT_EQ(count("k_effectsModule"), fx + 1) << c.what;
        EXPECT_EQ(count("k_TF3DMainModule_Exec"), exec + 1) << c.what;
        EXPECT_EQ(count("k_gaussianFilterH"), 0u) << c.what;
        EXPECT_EQ(count("k_subFilter"), 0u) << c.what;
    }
    // Only the render context changes between the cases, so the first render's 3D table serves all
    // three.
    EXPECT_EQ(launchCount("k_TF3DMainModule_Prep"), 1u) << "one table for the three renders";
}

TEST_F(LookStageDispatchTest, TheVertexTransformationRunsThroughTheCachedTableAndKeepsTheDetail)
{
    const std::vector<float4> image = texturedImage();
    const std::vector<float4> low = lowPassOf(image);

    // The stage on the low band alone (no split) gives the reference for the low frequencies.
    const std::vector<float4> lowGraded = render(low, hueShiftLook(0.0f));
    EXPECT_EQ(launchCount("k_TF3DMainModule_Prep"), 1u);
    EXPECT_GT(worstDifference(lowGraded, low), 1e-3f) << "the hue shift moves red";
    // One smoothed table exists after the first 3D render.
    EXPECT_EQ(Vexa::smoothedTableCount().load(), 1);

    const std::vector<float4> out = render(image, hueShiftLook(kSigma));
    // Only freqBlend differs from the previous look, and Prep still has not run again, so the
    // cached table does not depend on the blend.
    EXPECT_EQ(launchCount("k_TF3DMainModule_Prep"), 1u) << "same 3D settings: the cached table";
    std::vector<float4> expected(image.size());
    for (size_t i = 0; i < image.size(); ++i)
        expected[i] = make_float4(lowGraded[i].x + image[i].x - low[i].x, lowGraded[i].y + image[i].y - low[i].y,
                                  lowGraded[i].z + image[i].z - low[i].z, 1.0f);
    EXPECT_LT(worstDifference(out, expected), 2e-5f);
}

TEST_F(LookStageDispatchTest, ATableTheGpuCannotHoldFailsThatRenderOnly)
{
    const std::vector<float4> image = texturedImage();
    // The first render builds the device's buffers with no 3D table, so the single failed
    // allocation below falls on the table.
    render(image, bleachLook(0.0f)); // the device's buffers

    const Vexa::OndrelleModulesSettings other = hueShiftLook(0.0f);
    Frame frame(kWidth, kHeight, image);
    prepare();
    ondrelle_standin::hooks::failNextAllocations(1);
    EXPECT_THROW(dispatcher->renderFrame(0, other, {}, frame.buffers()), Vexa::CudaMemoryException);
    // cudaGetLastError clears the recorded error, so the renders that follow do not see it.
    cudaGetLastError();

    // The failure must stay with that render. The device is not marked failed, and the next render
    // builds the table, with Prep launched once, by the successful build.
    EXPECT_FALSE(dispatcher->deviceStatus(0)->failed);
    EXPECT_GT(worstDifference(render(image, other), image), 1e-3f) << "the next render builds the table";
    EXPECT_EQ(launchCount("k_TF3DMainModule_Prep"), 1u);
}

} // namespace
