/*
 * Checks thread naming and local-time splitting. A name longer than the system keeps is cut, not
 * refused. `localInstantOf` separates a time point into a calendar part and a 0–999 millisecond
 * part, flooring toward earlier time for instants before 1970.
 */
#include "Platform/LocalTime.h"
#include "Platform/ThreadName.h"

#include <gtest/gtest.h>

#include <thread>

namespace Vexa::Platform {
namespace {

TEST(ThreadName, LongNamesAreCutToWhatTheSystemKeeps)
{
    std::string shortName, longName;
    // A separate thread is named so that the test runner's own thread keeps its name.
    std::thread([&] {
        EXPECT_TRUE(setCurrentThreadDescription("Vexa_UI"));
        shortName = currentThreadDescription();
        EXPECT_TRUE(setCurrentThreadDescription("Vexa_GLRenderThread"));
        longName = currentThreadDescription();
    }).join();
    EXPECT_EQ(shortName, "Vexa_UI");
    // Linux keeps 15 characters plus the terminator: `Vexa_GLRenderThread` (19) becomes its first
    // 15, `Vexa_GLRenderTh`, and setting still reports success.
    EXPECT_EQ(longName, "Vexa_GLRenderTh");
}

TEST(LocalTime, SplitsMillisecondsFromTheCalendarTime)
{
    using namespace std::chrono;
    const auto base = system_clock::from_time_t(1'700'000'000);
    const LocalInstant instant = localInstantOf(base + milliseconds(7));
    EXPECT_EQ(instant.milliseconds, 7);
    const std::tm expected = localTime(1'700'000'000);
    // Only seconds and minutes are compared, which holds in every time zone.
    EXPECT_EQ(instant.calendar.tm_sec, expected.tm_sec);
    EXPECT_EQ(instant.calendar.tm_min, expected.tm_min);

    const LocalInstant before1970 = localInstantOf(system_clock::from_time_t(0) - milliseconds(1));
    // One millisecond before the epoch is second -1 plus 999 ms, not second 0 minus 1 ms.
    EXPECT_EQ(before1970.milliseconds, 999);
}

} // namespace
} // namespace Vexa::Platform
