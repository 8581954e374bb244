// What one render does: the stages it launches, what reaches the output, and the size limit.

#include "DispatcherFixture.h"
#include "Modules/ColorManagement/ColorManagementMath.h"

#include <cmath>

namespace {

using dispatcher_test::contrastDefaults;
using dispatcher_test::DispatcherTest;
using dispatcher_test::Frame;
using dispatcher_test::lookOff;
using dispatcher_test::samePixels;
using ondrelle_standin::hooks::failNextLaunches;
using ondrelle_standin::hooks::launchCount;

// Code values spread over each space's usual range, opaque.
std::vector<float4> codeValueGrid()
{
    std::vector<float4> pixels;
    for (float r = 0.05f; r < 1.0f; r += 0.15f)
        for (float g = 0.05f; g < 1.0f; g += 0.15f)
            for (float b = 0.05f; b < 1.0f; b += 0.15f)
                pixels.push_back(make_float4(r, g, b, 1.0f));
    return pixels;
}

bool clampedAtEntry(float4 code, int choice)
{
    Vexa::ColorManagementSettings cms{choice, false};
    const float3 working = Vexa::cameraCodeToWorking(Vexa::rgbOf(code), cms);
    return !(working.x >= 0.0f && working.y >= 0.0f && working.z >= 0.0f);
}

// Saturated colours of the wide camera gamuts cancel in the matrices, so the error is measured
// in linear light against the pixel's largest component.
float roundTripError(float4 out, float4 in, int choice)
{
    const float3 a = Vexa::cameraCodeToLinear(choice, Vexa::rgbOf(out));
    const float3 b = Vexa::cameraCodeToLinear(choice, Vexa::rgbOf(in));
    const float scale = std::fmax(std::fmax(std::fabs(b.x), std::fabs(b.y)), std::fmax(std::fabs(b.z), 1e-3f));
    return std::fmax(std::fmax(std::fabs(a.x - b.x), std::fabs(a.y - b.y)), std::fabs(a.z - b.z)) / scale;
}

TEST_F(DispatcherTest, EveryColourSpaceRoundTripsWithTheLookOff)
{
    const std::vector<float4> pixels = codeValueGrid();
    const int width = static_cast<int>(pixels.size());
    for (int choice = 0; choice < Vexa::kCmsChoiceCount; ++choice) {
        Frame frame(width, 1, pixels);
        prepare();
        ASSERT_TRUE(dispatcher->renderFrame(0, lookOff(choice), {}, frame.buffers()));
        const std::vector<float4> out = frame.output();
        int compared = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (clampedAtEntry(pixels[i], choice))
                continue;
            ++compared;
            EXPECT_LE(roundTripError(out[i], pixels[i], choice), 1e-5f) << "choice " << choice << " pixel " << i;
            EXPECT_EQ(out[i].w, 1.0f);
        }
        // At least the grid's seven greys, which lie inside every gamut.
        EXPECT_GE(compared, 7) << "choice " << choice;
    }
}

TEST_F(DispatcherTest, NegativeWorkingValuesEnterAsZero)
{
    // LogC3 code 0.05 lies below linear -0.0069: it enters as 0 and leaves as the code of 0.
    Frame frame(2, 1, {make_float4(0.05f, 0.05f, 0.05f, 1.0f), make_float4(0.15f, 0.15f, 0.15f, 1.0f)});
    prepare();
    ASSERT_TRUE(dispatcher->renderFrame(0, lookOff(Vexa::kCmsArriLogC3Awg3), {}, frame.buffers()));
    const std::vector<float4> out = frame.output();
    EXPECT_NEAR(out[0].x, 0.0557f, 2e-4f);
    EXPECT_NEAR(out[1].x, 0.15f, 2e-6f);
}

TEST_F(DispatcherTest, StagesLaunchOnlyWhenTheyAct)
{
    struct Case {
        const char* what;
        Vexa::OndrelleModulesSettings settings;
        std::uint64_t pre, oneD;
    };
    Vexa::OndrelleModulesSettings exposed = contrastDefaults();
    exposed.contrast.contrast_exposure = 0.5f;
    Vexa::OndrelleModulesSettings flared = contrastDefaults();
    flared.contrast.contrast_flare = -0.2f;
    Vexa::OndrelleModulesSettings groupOff = exposed;
    groupOff.contrast.contrast_enabled = false; // the 1D group switch folded into the enable
    Vexa::OndrelleModulesSettings toneCurvesOnly = lookOff();
    toneCurvesOnly.dominantColors.enabled = true;
    const Case cases[] = {
        {"contrast at rest", contrastDefaults(), 0, 1},
        {"exposure", exposed, 1, 1},
        {"flare", flared, 1, 1},
        {"1D group off", groupOff, 0, 0},
        {"tone curves only", toneCurvesOnly, 0, 1},
        {"look off", lookOff(), 0, 0},
    };
    for (const Case& c : cases) {
        // Counted from here: resetting the runtime would take the buffers from under the
        // dispatcher, whose next run would then fail.
        const auto counted = [](const char* kernel) { return launchCount(kernel); };
        const std::uint64_t init = counted("k_initModule"), pre = counted("k_preModule"),
                            oneD = counted("k_1DModule"), rollOff = counted("k_satRolloffTransform"),
                            out = counted("k_outModule");
        Frame frame(40, 33, {});
        prepare();
        ASSERT_TRUE(dispatcher->renderFrame(0, c.settings, {}, frame.buffers())) << c.what;
        EXPECT_EQ(counted("k_initModule") - init, 1u) << c.what;
        EXPECT_EQ(counted("k_preModule") - pre, c.pre) << c.what;
        EXPECT_EQ(counted("k_1DModule") - oneD, c.oneD) << c.what;
        EXPECT_EQ(counted("k_satRolloffTransform") - rollOff, 0u) << c.what;
        EXPECT_EQ(counted("k_outModule") - out, 1u) << c.what;
    }
}

TEST_F(DispatcherTest, ContrastChangesTheImage)
{
    Frame frame(3, 1, {make_float4(0.2f, 0.414f, 0.8f, 1.0f), make_float4(0.6f, 0.5f, 0.4f, 0.0f)});
    Vexa::OndrelleModulesSettings s = contrastDefaults();
    s.contrast.contrast_contrast = 1.5f;
    prepare();
    ASSERT_TRUE(dispatcher->renderFrame(0, s, {}, frame.buffers()));
    const std::vector<float4> out = frame.output();
    EXPECT_LT(out[0].x, 0.2f);
    EXPECT_NEAR(out[0].y, 0.414f, 1e-6f);
    EXPECT_GT(out[0].z, 0.8f);
    // Alpha 0 keeps the source pixel as it was.
    EXPECT_EQ(out[1].x, 0.6f);
    EXPECT_EQ(out[1].w, 0.0f);
}

TEST_F(DispatcherTest, ImagesWiderThan16KPassTheSourceThrough)
{
    Frame tooWide(16385, 1, {make_float4(0.3f, 0.2f, 0.1f, 1.0f)});
    prepare();
    EXPECT_FALSE(dispatcher->renderFrame(0, contrastDefaults(), {}, tooWide.buffers()));
    EXPECT_TRUE(samePixels(tooWide.output(), tooWide.source()));
    EXPECT_NE(logText().find("[error] Resolution 16385x1 is not supported."), std::string::npos);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "ONDRELLE");
    EXPECT_EQ(messages[0].text, "Ondrelle cannot render images with dimensions above 16K.");
    EXPECT_EQ(launchCount("k_initModule"), 0u);

    Frame widest(16384, 1, {});
    prepare();
    EXPECT_TRUE(dispatcher->renderFrame(0, contrastDefaults(), {}, widest.buffers()));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(launchCount("k_initModule"), 1u);
}

// Without the entry stage the output would hold whatever the host left in it.
TEST_F(DispatcherTest, EntryLaunchErrorIsLoggedAndGivesTheSource)
{
    Frame frame(8, 8, {make_float4(0.2f, 0.4f, 0.6f, 1.0f)});
    prepare();
    failNextLaunches(1, cudaErrorLaunchOutOfResources);
    EXPECT_FALSE(dispatcher->renderFrame(0, contrastDefaults(), {}, frame.buffers()));
    EXPECT_TRUE(samePixels(frame.output(), frame.source()));
    const std::string log = logText();
    EXPECT_EQ(occurrences(log, "CUDA ["), 1u);
    EXPECT_NE(log.find("701 cudaErrorLaunchOutOfResources"), std::string::npos);
    EXPECT_NE(log.find("In file DispatcherStages_Cuda.cpp on line "), std::string::npos);
    EXPECT_EQ(launchCount("k_1DModule"), 0u);
    EXPECT_EQ(launchCount("k_outModule"), 0u);

    // The error was not sticky: the next render grades.
    EXPECT_TRUE(dispatcher->renderFrame(0, contrastDefaults(), {}, frame.buffers()));
    EXPECT_EQ(launchCount("k_outModule"), 1u);
}

// A stage between the two ends that fails to launch is logged and skipped; the later stages
// still run, so the frame is the look without that stage. (Only the entry and the exit stages
// give the source back: without them the output holds no image in the source's encoding.)
TEST_F(DispatcherTest, MiddleStageLaunchErrorIsLoggedAndTheLaterStagesRun)
{
    const std::vector<float4> pixels{make_float4(0.2f, 0.4f, 0.6f, 1.0f), make_float4(0.7f, 0.3f, 0.1f, 1.0f)};
    Vexa::OndrelleModulesSettings withoutExposure = contrastDefaults();
    withoutExposure.contrast.contrast_contrast = 1.5f;
    Vexa::OndrelleModulesSettings exposed = withoutExposure;
    exposed.contrast.contrast_exposure = 0.5f;

    Frame expected(2, 1, pixels);
    prepare();
    ASSERT_TRUE(dispatcher->renderFrame(0, withoutExposure, {}, expected.buffers()));
    ASSERT_EQ(launchCount("k_preModule"), 0u);

    Frame frame(2, 1, pixels);
    prepare();
    ondrelle_standin::hooks::failNextLaunchesOf("k_preModule", 1, cudaErrorLaunchOutOfResources);
    // The later stages still run, but the frame is not the look and is reported as failed.
    EXPECT_FALSE(dispatcher->renderFrame(0, exposed, {}, frame.buffers()));
    EXPECT_EQ(launchCount("k_preModule"), 1u);
    EXPECT_EQ(launchCount("k_1DModule"), 2u);
    EXPECT_EQ(launchCount("k_outModule"), 2u);
    EXPECT_TRUE(samePixels(frame.output(), expected.output()));
    EXPECT_FALSE(samePixels(frame.output(), frame.source()));
    EXPECT_EQ(occurrences(logText(), "701 cudaErrorLaunchOutOfResources"), 1u);
}

TEST_F(DispatcherTest, RenderWithoutDeviceRecordGivesTheSource)
{
    Frame frame(4, 4, {make_float4(0.9f, 0.1f, 0.2f, 0.5f)});
    EXPECT_FALSE(dispatcher->renderFrame(0, contrastDefaults(), {}, frame.buffers()));
    EXPECT_TRUE(samePixels(frame.output(), frame.source()));
    EXPECT_NE(logText().find("[error] CUDA Runner: Cuda Pipeline was not initialized!"), std::string::npos);
}

TEST_F(DispatcherTest, RunRefusesBuffersMadeForAnotherSize)
{
    prepare();
    dispatcher->initBuffers(0, 64, 32, contrastDefaults(), {});
    Frame other(32, 64, {make_float4(0.3f, 0.3f, 0.3f, 1.0f)});
    EXPECT_FALSE(dispatcher->runPipeline(0, contrastDefaults(), other.buffers()));
    EXPECT_TRUE(samePixels(other.output(), other.source()));
    EXPECT_EQ(launchCount("k_initModule"), 0u);

    // Held across initialisation and run, a new size is made before the run.
    EXPECT_TRUE(dispatcher->renderFrame(0, contrastDefaults(), {}, other.buffers()));
    EXPECT_EQ(dispatcher->deviceStatus(0)->width, 32);
    EXPECT_EQ(dispatcher->deviceStatus(0)->height, 64);

    // A reduced-scale render makes no split, so it does not resize and runs on what is there.
    Vexa::OndrelleModulesSettings reduced = contrastDefaults();
    reduced.renderContext.noSpatialAwareness = true;
    Frame small(16, 16, {});
    EXPECT_TRUE(dispatcher->renderFrame(0, reduced, {}, small.buffers()));
    EXPECT_EQ(dispatcher->deviceStatus(0)->width, 32);
}

} // namespace
