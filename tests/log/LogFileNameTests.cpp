/*
 * Checks the pure functions that name log files: the base name built from host and role, the
 * current log name, the archive stamp and archive name, and the parsing of a stamp back out of an
 * archive name.
 */
#include "Log/LogFileNames.h"

#include <gtest/gtest.h>

namespace Vexa {
namespace {

// Builds an identity from a host name and an optional role, leaving the other fields at their
// defaults.
UserLogIdentity host(std::string name, std::string role = {})
{
    UserLogIdentity identity;
    identity.hostName = std::move(name);
    identity.processRole = std::move(role);
    return identity;
}

TEST(LogFileNames, BaseNameCarriesHostAndRoleAsSafeText)
{
    EXPECT_EQ(logBaseName(host("DaVinciResolve")), "Vexa_Ondrelle15_DaVinciResolve");
    // A non-empty role is appended directly to the host name and then followed by an underscore.
    EXPECT_EQ(logBaseName(host("Baselight", "stable")), "Vexa_Ondrelle15_Baselightstable_");
    // Slashes, spaces and the two bytes above 0x7F each become an underscore while dots stay, so
    // no path separator survives into the file name.
    EXPECT_EQ(logBaseName(host("../../x y/\xC3\xA9")), "Vexa_Ondrelle15_.._.._x_y___");
    EXPECT_EQ(logBaseName(host("Nuke", "../r")), "Vexa_Ondrelle15_Nuke.._r_");
    EXPECT_EQ(logBaseName(host("")), "Vexa_Ondrelle15_");
    EXPECT_EQ(currentLogFileName("Vexa_Ondrelle15_Nuke"), "Vexa_Ondrelle15_Nuke.log");

    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    // The stamp is a two-digit year, month and day, a dash, then hour, minute and second. For
    // example, year 2026 gives 26 and tm_mon 0 gives 01.
    EXPECT_EQ(logArchiveStamp(t), "260102-030405");
    EXPECT_EQ(archivedLogFileName("Vexa_Ondrelle15_Nuke", "260102-030405"), "Vexa_Ondrelle15_Nuke_260102-030405.log");
}

TEST(LogFileNames, ArchivesAreRecognisedLiterally)
{
    const std::string base = "Vexa_Ondrelle15_a.b";
    const struct {
        std::string fileName;
        std::optional<std::string> stamp;
    } cases[] = {
        {base + "_260102-030405.log", "260102-030405"},
        {base + "_old.log", std::nullopt},
        {base + ".log", std::nullopt},
        {base + "_26010-030405.log", std::nullopt},
        {base + "_2601020-30405.log", std::nullopt},
        {base + "_260102-030405.log.bak", std::nullopt},
        {base + "_260102-03040x.log", std::nullopt},
        // '.' in a host name is a plain character, not "any character".
        {"Vexa_Ondrelle15_aXb_260102-030405.log", std::nullopt},
        // Another host whose name starts with this one.
        {base + "c_260102-030405.log", std::nullopt},
        {base + "_x_260102-030405.log", std::nullopt},
    };
    // An archive name needs the exact base, an underscore, six digits, a dash, six digits and a
    // final .log. A wrong digit count, a non-digit, a trailing suffix or extra text before the
    // stamp all yield no stamp.
    for (const auto& c : cases)
        EXPECT_EQ(archivedLogStamp(c.fileName, base), c.stamp) << c.fileName;
}

} // namespace
} // namespace Vexa
