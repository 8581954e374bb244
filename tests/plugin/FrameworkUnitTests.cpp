// The parts of the module framework that need no host.
#include "Framework/HostText.h"
#include "Framework/ParamDefinition.h"
#include "Framework/ParamRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ParamTable, FindDefinitionNamesTheMissingParameter)
{
    Vexa::ParamTable table(2);
    // Both rows share one name, so the lookup below shows that the first matching row is returned,
    // not the later one.
    table[0].name = table[1].name = "contrast_exposure";
    table[0].label = "exposure";
    table[1].label = "second";
    EXPECT_EQ(Vexa::findDefinition(table, "contrast_exposure").label, "exposure");
    try {
        // A name that no row carries throws std::runtime_error, whose text ends with that name.
        Vexa::findDefinition(table, "contrast_flare");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Param not found: contrast_flare");
    }
}

TEST(HostText, FilmLightLabelsKeepOnlyAscii)
{
    // Each byte of 128 or above is dropped, so a multi-byte emoji vanishes whole while the space
    // after it stays.
    EXPECT_EQ(Vexa::asciiOnly("🔄 Reset"), " Reset");
    EXPECT_EQ(Vexa::asciiOnly("💡 enables/disables all"), " enables/disables all");
    EXPECT_EQ(Vexa::asciiOnly("Éclat 1.5 ✨"), "clat 1.5 ");
    EXPECT_EQ(Vexa::asciiOnly(""), "");
}

TEST(ParamRegistry, KeepsEntryOrderAndReplacesInPlace)
{
    Vexa::ParamRegistry registry;
    registry.add("b", nullptr, {1, 0, 0, 0});
    registry.add("a", nullptr, {0, 0, 0, 0});
    // Adding a name already present overwrites that entry's flags but keeps its first position, so
    // "b" stays ahead of "a".
    registry.add("b", nullptr, {0, 1, 0, 1});
    ASSERT_EQ(registry.entries().size(), 2u);
    EXPECT_EQ(registry.entries()[0].name, "b");
    EXPECT_EQ(registry.entries()[0].flags.followsEnable, 1);
    EXPECT_EQ(registry.entries()[0].flags.inPreset, 0);
    EXPECT_EQ(registry.entries()[1].name, "a");
    EXPECT_FALSE(registry.contains("c"));
}

} // namespace
