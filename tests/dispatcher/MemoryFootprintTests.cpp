// When the device's memory use is logged.

#include "MemoryFootprint.h"

#include "DispatcherFixture.h"

namespace {

using dispatcher_test::contrastDefaults;
using dispatcher_test::DispatcherTest;
using dispatcher_test::Frame;
using Vexa::FootprintNote;
using Vexa::noteFootprint;

// The table expects Pressure each time use is above 850 of the 1000 limit and higher than the use
// before it. It expects nothing when use repeats or falls while still above 850. It expects
// Relieved once when use drops to 850 or below after pressure, then nothing at 700. Pressure comes
// back at 990.
TEST(MemoryFootprint, PressureWhileUseGrowsReliefOnceBelowTheLimit)
{
    struct Step {
        std::uint64_t used;
        FootprintNote note;
    };
    const Step steps[] = {
        {500, FootprintNote::None},     {850, FootprintNote::None},     {851, FootprintNote::Pressure},
        {851, FootprintNote::None},     {900, FootprintNote::Pressure}, {880, FootprintNote::None},
        {905, FootprintNote::Pressure}, {850, FootprintNote::Relieved}, {700, FootprintNote::None},
        {990, FootprintNote::Pressure},
    };
    // The loop never assigns last, yet the two 851 steps expect different notes. So noteFootprint
    // must keep its record of the previous use through this argument.
    std::uint64_t last = 0;
    for (const Step& step : steps)
        EXPECT_EQ(noteFootprint(last, step.used, 1000), step.note) << "used " << step.used;
}

// Renders at reported uses of 900, 900, 950, 500 and 500 MB. The log should name each rise into
// pressure once, skip the repeated 900 and the repeated 500, and report relief once.
TEST_F(DispatcherTest, MemoryPressureAndReliefLines)
{
    constexpr size_t MB = size_t{1} << 20;
    Frame frame(8, 8, {});
    prepare();
    // The device's buffers (3D-table volumes included) are made while memory is plentiful;
    // the use the device reports counts them on top of what others take.
    ASSERT_TRUE(dispatcher->renderFrame(0, contrastDefaults(), {}, frame.buffers()));
    // With others' use set to 0, the device's free and total figures show only the device's own
    // allocations.
    ondrelle_standin::hooks::setReportedMemory(1000 * MB, 0);
    size_t freeBytes = 0, totalBytes = 0;
    ASSERT_EQ(cudaMemGetInfo(&freeBytes, &totalBytes), cudaSuccess);
    // own is what the device itself holds after the first render; renderAt subtracts it so the
    // total reported use lands on usedMB exactly.
    const size_t own = totalBytes - freeBytes;
    auto renderAt = [&](size_t usedMB) {
        // For example, renderAt(900) reports others at 900 MB minus own, so the device sees 900 MB
        // used of 1000 MB.
        ondrelle_standin::hooks::setReportedMemory(1000 * MB, usedMB * MB - own);
        prepare();
        EXPECT_TRUE(dispatcher->renderFrame(0, contrastDefaults(), {}, frame.buffers()));
    };
    // The GPU name is read once so the expected log lines can be built in the exact format the
    // dispatcher writes.
    const std::string name = dispatcher->deviceStatus(0)->gpuName;
    renderAt(900);
    renderAt(900);
    renderAt(950);
    renderAt(500);
    renderAt(500);
    const std::string log = logText();
    EXPECT_EQ(occurrences(log, "[info] GPU memory pressure: 900MB / 1000MB (GPU " + name + " #0)"), 1u);
    EXPECT_EQ(occurrences(log, "[info] GPU memory pressure: 950MB / 1000MB (GPU " + name + " #0)"), 1u);
    EXPECT_EQ(occurrences(log, "GPU memory pressure"), 2u);
    EXPECT_EQ(occurrences(log, "[info] GPU memory relieved. New memory footprint: 500MB / 1000MB (GPU " + name + " #0)"),
              1u);
}

} // namespace
