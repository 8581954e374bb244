/*
 * Checks the text formats of logging: a log line with its level tag and optional time stamp, the
 * debug trace line and the printer it goes to, and the header block written when a log starts.
 */
#include "Log/DebugTrace.h"
#include "Log/LogHeader.h"
#include "Log/LogLineFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vexa {
namespace {

// Takes a 1-based month and a full year and stores them as tm expects. The round trip through
// timegm and gmtime_r then normalises the whole struct in UTC.
std::tm calendar(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    std::time_t flat = timegm(&t); // fills in the week day asctime prints
    gmtime_r(&flat, &t);
    return t;
}

TEST(LogLine, TagOptionalTimeStampAndMessage)
{
    // Milliseconds are padded to three digits, so 7 prints as .007.
    const std::string stamp = formatLogTimeStamp({calendar(2026, 1, 2, 3, 4, 5), 7});
    EXPECT_EQ(stamp, "2026-01-02 03:04:05.007");

    // A level outside the enumeration, here 7, is printed as info. When a time stamp is given, it
    // sits between the tag and a colon.
    const struct {
        LogLevel level;
        std::optional<std::string> timeStamp;
        std::string expected;
    } cases[] = {
        {LogLevel::warning, std::nullopt, "[warning] Another plugin dialog is already open.\n"},
        {LogLevel::info, std::nullopt, "[info] Another plugin dialog is already open.\n"},
        {LogLevel::error, stamp, "[error] 2026-01-02 03:04:05.007: Another plugin dialog is already open.\n"},
        {static_cast<LogLevel>(7), std::nullopt, "[info] Another plugin dialog is already open.\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatLogLine("Another plugin dialog is already open.", c.level, c.timeStamp), c.expected);
}

TEST(DebugTrace, FormatsWithoutLeadingZerosAndReachesThePrinter)
{
    // Fields here have no zero padding, so 2 January at 03:04:05 prints as 2026-1-2 3:4:5.
    EXPECT_EQ(formatDebugTrace("Failed to create /x/", calendar(2026, 1, 2, 3, 4, 5)),
              "[VEXA] 2026-1-2 3:4:5 : Failed to create /x/");

    std::vector<std::string> printed;
    setDebugTracePrinter([&](std::string_view line) { printed.emplace_back(line); });
    debugTrace("Failed to find User Profile folder.");
    // After the printer is cleared, the next trace reaches no one, so exactly one line is
    // captured.
    setDebugTracePrinter(nullptr);
    debugTrace("dropped without a printer");
    ASSERT_EQ(printed.size(), 1u);
    // Only the prefix and suffix are checked, because the time in between comes from the clock.
    EXPECT_TRUE(printed[0].starts_with("[VEXA] "));
    EXPECT_TRUE(printed[0].ends_with(" : Failed to find User Profile folder."));
}

TEST(LogHeader, MatchesTheDocumentedBlock)
{
    UserLogIdentity identity;
    identity.hostName = "uk.ltd.filmlight.baselight";
    identity.hostLabel = "Baselight";
    identity.processRole = "stable";
    identity.background = true;
    // The fields are the OS text, the CPU text and the memory in megabytes.
    const Platform::SystemInfo system{"Linux 6.1.0-18-amd64 x86_64", "AMD EPYC 7B13 64-Core Processor", 24049};

    const std::string rule(66, '=');
    // The 66-character rule frames the title and closes the block. The host line shows the label
    // rather than the host name, followed by the role, an underscore and " [background]".
    const std::string expected = rule + "\n\t\tOndrelle - Logging started\n" + rule +
                                 "\n> Plugin Version\t\t: 1.5.2"
                                 "\n> Timestamp\t\t\t: Fri Jan  2 03:04:05 2026"
                                 "\n> Host System Info: "
                                 "\n\t- OS: \n\t\tLinux 6.1.0-18-amd64 x86_64"
                                 "\n\t- CPU: \n\t\tAMD EPYC 7B13 64-Core Processor"
                                 "\n\t- Memory: \n\t\t24049 MB"
                                 "\n\t- Host: \n\t\tBaselightstable_ [background]"
                                 "\n\n" +
                                 rule + "\n";
    EXPECT_EQ(formatLogHeader(identity, calendar(2026, 1, 2, 3, 4, 5), system), expected);

    identity.processRole.clear();
    identity.background = false;
    // With empty system info, the OS line falls back to "Unknown Linux Version". Without a role or
    // background flag, the host line is the bare label.
    const std::string plain = formatLogHeader(identity, calendar(2026, 1, 2, 3, 4, 5), {"", "", 0});
    EXPECT_NE(plain.find("\n\t- OS: \n\t\tUnknown Linux Version\n"), std::string::npos);
    EXPECT_NE(plain.find("\n\t- Host: \n\t\tBaselight\n"), std::string::npos);
}

} // namespace
} // namespace Vexa
