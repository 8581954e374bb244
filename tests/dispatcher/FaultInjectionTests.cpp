// GPU faults injected into whole renders: every allocation and every launch of a first render, a
// render from the cache and a render at a new size fails in turn. Each faulty render ends with a
// failed frame or the documented pass-through (never a graded frame), the next clean render
// equals one that never saw a fault, and the dispatcher gives back every byte it took.

#include "DispatcherFixture.h"

#include "Errors/CudaMemoryException.h"
#include "Filters/GaussianFilterLUT_Cuda.h"
#include "Modules/Effects/EffectsMath.h"
#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DSummitTargets.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using dispatcher_test::DispatcherTest;
using dispatcher_test::Frame;
using dispatcher_test::lookOff;
using dispatcher_test::samePixels;
using Vexa::FrameOutcome;
using Vexa::FrameResult;
namespace hooks = ondrelle_standin::hooks;

constexpr int kWidth = 24;
constexpr int kHeight = 16;
// Small 3D tables: these tests build dozens, and what they check does not depend on the size.
constexpr int kTableSize = 9;

std::vector<float4> rampImage(int width, int height)
{
    std::vector<float4> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(make_float4(0.1f + 0.8f * x / width, 0.6f - 0.4f * y / height,
                                         0.2f + 0.05f * static_cast<float>((x + y) % 7), 1.0f));
    return pixels;
}

// Every stage the pipeline has runs: exposure, the 3D transformation through its table and both
// frequency splits, the tone curves, the roll-off and the effects.
Vexa::OndrelleModulesSettings everyStage(float redHue = 0.06f)
{
    Vexa::OndrelleModulesSettings s = dispatcher_test::contrastDefaults();
    s.contrast.contrast_exposure = 0.3f;
    s.tf3D = Vexa::makeDefaultTF3DSettings();
    s.tf3D.freqBlend = 2.0f;
    s.tf3D.summits[Vexa::kSummitRed].deltaHue = redHue;
    Vexa::computeSummitTargets(s.tf3D);
    s.effects = Vexa::effectsStartSettings();
    s.effects.effects_enabled = true;
    s.effects.effects_freqBlend = 2.0f;
    s.effects.effects_bleachBypass = 0.5f;
    return s;
}

enum class Fault { Allocation, Launch };

const char* nameOf(Fault fault) { return fault == Fault::Allocation ? "allocation" : "launch"; }

// A render before the one under test, which sets the scene: nothing, or the same look once at
// the same or at another size.
struct Scenario {
    const char* name;
    bool renderedBefore;
    int beforeWidth;
    int beforeHeight;
};

class FaultInjectionTest : public DispatcherTest {
protected:
    struct Outcome {
        FrameResult result;
        std::vector<float4> output;
        std::vector<float4> source;
    };

    void SetUp() override
    {
        DispatcherTest::SetUp();
        freshDispatcher();
    }

    // One render into `frame`, made before any fault is armed (its own allocations do not count).
    Outcome renderInto(Frame& frame, const Vexa::OndrelleModulesSettings& look)
    {
        prepare();
        Outcome outcome;
        try {
            outcome.result = dispatcher->renderFrame(0, look, {}, frame.buffers());
        } catch (const Vexa::CudaMemoryException& error) {
            // A 3D table the GPU cannot hold fails the render through an exception, which the
            // instance turns into a failed status.
            outcome.result = FrameResult{FrameOutcome::Failed, error.what()};
            cudaGetLastError();
        }
        outcome.output = frame.output();
        outcome.source = frame.source();
        return outcome;
    }

    Outcome render(int width, int height, const Vexa::OndrelleModulesSettings& look)
    {
        Frame frame(width, height, rampImage(width, height));
        return renderInto(frame, look);
    }

    void setTheScene(const Scenario& scenario, const Vexa::OndrelleModulesSettings& look)
    {
        if (scenario.renderedBefore) {
            ASSERT_TRUE(render(scenario.beforeWidth, scenario.beforeHeight, look).result.graded());
        }
    }

    // A new process as far as the GPU is concerned: the dispatcher and the shared smoothing
    // volumes gone, with what they held.
    void freshDispatcher()
    {
        dispatcher.reset();
        Vexa::GaussianFilterLUT::releaseDeviceVolumes(0);
        dispatcher.emplace([this](std::string_view title, std::string_view text) {
            messages.push_back({std::string(title), std::string(text)});
        }, kTableSize);
    }

    static size_t deviceBytesInUse()
    {
        size_t freeBytes = 0, totalBytes = 0;
        EXPECT_EQ(cudaMemGetInfo(&freeBytes, &totalBytes), cudaSuccess);
        return totalBytes - freeBytes;
    }
};

TEST_F(FaultInjectionTest, EveryFaultFailsItsFrameAndTheNextCleanRenderIsExact)
{
    const Vexa::OndrelleModulesSettings look = everyStage();
    const Scenario scenarios[] = {
        {"first render", false, 0, 0},
        {"render from the cache", true, kWidth, kHeight},
        {"render at a new size", true, kHeight, kWidth},
    };
    dispatcher.reset();
    Vexa::GaussianFilterLUT::releaseDeviceVolumes(0);
    const size_t idleBytes = deviceBytesInUse();

    for (const Scenario& scenario : scenarios) {
        // The clean run: its output, and how many allocations and launches it makes.
        freshDispatcher();
        setTheScene(scenario, look);
        Frame cleanFrame(kWidth, kHeight, rampImage(kWidth, kHeight));
        const std::uint64_t allocationsBefore = hooks::allocationCount();
        const std::uint64_t launchesBefore = hooks::totalLaunchCount();
        const Outcome clean = renderInto(cleanFrame, look);
        ASSERT_TRUE(clean.result.graded()) << scenario.name;
        const int counts[] = {static_cast<int>(hooks::allocationCount() - allocationsBefore),
                              static_cast<int>(hooks::totalLaunchCount() - launchesBefore)};
        EXPECT_GT(counts[1], 10) << scenario.name;

        for (const Fault fault : {Fault::Allocation, Fault::Launch}) {
            for (int index = 0; index < counts[static_cast<int>(fault)]; ++index) {
                const std::string what = std::string(scenario.name) + ", " + nameOf(fault) + " " + std::to_string(index);
                freshDispatcher();
                setTheScene(scenario, look);
                Frame frame(kWidth, kHeight, rampImage(kWidth, kHeight));
                if (fault == Fault::Allocation)
                    hooks::failNextAllocations(1, cudaErrorMemoryAllocation, index);
                else
                    hooks::failNextLaunches(1, cudaErrorLaunchOutOfResources, index);
                const Outcome faulty = renderInto(frame, look);
                hooks::failNextAllocations(0);
                hooks::failNextLaunches(0);

                // Never a graded frame: a failed one, or the source passed through.
                EXPECT_FALSE(faulty.result.graded()) << what;
                if (faulty.result.outcome == FrameOutcome::SourcePassedThrough) {
                    EXPECT_TRUE(samePixels(faulty.output, faulty.source)) << what;
                }
                if (faulty.result.outcome == FrameOutcome::Failed) {
                    EXPECT_FALSE(faulty.result.userMessage.empty()) << what;
                }

                // A device that took the fatal path stays out of use and passes the source
                // through; any other fault leaves nothing behind.
                const Outcome next = render(kWidth, kHeight, look);
                if (dispatcher->deviceStatus(0)->failed) {
                    EXPECT_EQ(next.result.outcome, FrameOutcome::SourcePassedThrough) << what;
                    EXPECT_TRUE(samePixels(next.output, next.source)) << what;
                } else {
                    EXPECT_TRUE(next.result.graded()) << what;
                    EXPECT_TRUE(samePixels(next.output, clean.output)) << what;
                }
            }
        }
    }
    dispatcher.reset();
    Vexa::GaussianFilterLUT::releaseDeviceVolumes(0);
    EXPECT_EQ(deviceBytesInUse(), idleBytes) << "device memory kept after every dispatcher is gone";
}

// A half-built table is never cached: whichever step of its build fails (the lattice, the copy
// into the smoothing volumes, each of the three passes, the copy out), the next render of the
// look builds it again and equals a render that never saw the fault.
TEST_F(FaultInjectionTest, AFailedStepOfTheTableBuildIsNeverCached)
{
    Vexa::OndrelleModulesSettings look = lookOff();
    look.tf3D = everyStage().tf3D;
    look.tf3D.freqBlend = 0.0f;
    // The launches of a render of this look: the entry, the table's six, Exec, roll-off, exit.
    constexpr int kEntryLaunches = 1;
    constexpr int kTableLaunches = 6;
    const Outcome clean = render(kWidth, kHeight, look);
    ASSERT_TRUE(clean.result.graded());
    ASSERT_EQ(hooks::launchCount("k_TF3DMainModule_Prep"), 1u);

    for (int step = 0; step < kTableLaunches; ++step) {
        dispatcher->releaseDevice(0); // an empty cache, as in a new session
        const std::uint64_t builds = hooks::launchCount("k_TF3DMainModule_Prep");
        Frame frame(kWidth, kHeight, rampImage(kWidth, kHeight));
        hooks::failNextLaunches(1, cudaErrorLaunchOutOfResources, kEntryLaunches + step);
        const Outcome faulty = renderInto(frame, look);
        EXPECT_EQ(faulty.result.outcome, FrameOutcome::Failed) << "step " << step;
        EXPECT_EQ(hooks::launchCount("k_TF3DMainModule_Prep"), builds + 1) << "step " << step;

        const Outcome next = render(kWidth, kHeight, look);
        EXPECT_TRUE(next.result.graded()) << "step " << step;
        EXPECT_EQ(hooks::launchCount("k_TF3DMainModule_Prep"), builds + 2) << "built again, step " << step;
        EXPECT_TRUE(samePixels(next.output, clean.output)) << "step " << step;
        EXPECT_EQ(render(kWidth, kHeight, look).result.outcome, FrameOutcome::Graded);
        EXPECT_EQ(hooks::launchCount("k_TF3DMainModule_Prep"), builds + 2) << "and cached, step " << step;
    }
}

// An error the runtime keeps fails the frame it happens in and every later one, with one message
// logged once and no CUDA call made for the later renders.
TEST_F(FaultInjectionTest, AStickyErrorFailsEveryLaterRenderWithOneLoggedMessage)
{
    const Vexa::OndrelleModulesSettings look = dispatcher_test::contrastDefaults();
    // Made before the fault: once the context is lost no allocation or copy works.
    Frame frame(kWidth, kHeight, rampImage(kWidth, kHeight));
    prepare();
    ASSERT_TRUE(dispatcher->renderFrame(0, look, {}, frame.buffers()));
    hooks::failNextLaunches(1, cudaErrorIllegalAddress, 1);
    for (int render = 0; render < 3; ++render) {
        const std::uint64_t launches = hooks::launchCount("k_initModule") + hooks::launchCount("k_outModule");
        prepare();
        const FrameResult result = dispatcher->renderFrame(0, look, {}, frame.buffers());
        EXPECT_EQ(result.outcome, FrameOutcome::Failed) << render;
        EXPECT_NE(result.userMessage.find("cudaErrorIllegalAddress"), std::string::npos) << result.userMessage;
        if (render > 0) {
            EXPECT_EQ(hooks::launchCount("k_initModule") + hooks::launchCount("k_outModule"), launches)
                << "no GPU work once the context is lost";
        }
    }
    // Nor does a LUT export: it fails at once instead of baking a lattice the GPU never computed.
    Vexa::OndrelleModulesSettings exportLook = look;
    exportLook.renderContext = Vexa::RenderContextSettings{false, true, false};
    const std::uint64_t launches = hooks::totalLaunchCount();
    bool resultsGiven = false;
    EXPECT_FALSE(dispatcher->runLutExport(exportLook, {}, 3, [&](const float4*, size_t) { resultsGiven = true; }));
    EXPECT_FALSE(resultsGiven);
    EXPECT_EQ(hooks::totalLaunchCount(), launches);
    const std::string log = logText();
    EXPECT_EQ(occurrences(log, "cannot render any more frames"), 1u) << log;
}

} // namespace
