// The exported look as a file: .cube or CLF by the name, whole or not at all, never through a
// link or over something that is not a file, and the process's LUT lock never left held.

#include "Modules/LutExport/ExportLut.h"
#include "Modules/LutExport/LookLutFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Vexa::BakedLook;
using Vexa::CubeLut;
using Vexa::CubeRgb;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// N³ entries that tell every lattice point apart: (r, g, b) indices scaled.
BakedLook countingLook(int size)
{
    BakedLook look;
    look.size = size;
    look.colourSpace = "ARRI | LogC4 / Wide Gamut 4";
    for (int b = 0; b < size; ++b)
        for (int g = 0; g < size; ++g)
            for (int r = 0; r < size; ++r)
                look.entries.push_back(CubeRgb{0.125f * r, 0.25f * g + 0.5f, -0.0625f * b});
    return look;
}

class LookLutFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("ondrelle-lut-file-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path path(const std::string& name) const { return m_folder / name; }
    // Everything in the folder: a failed write must leave no temporary file behind.
    std::size_t entriesInFolder() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }

private:
    fs::path m_folder;
};

TEST_F(LookLutFileTest, TheCubeHoldsTheLookTitleColourSpaceAndEveryEntry)
{
    const BakedLook look = countingLook(3);
    ASSERT_EQ(Vexa::storeAndWriteExportLut(look, path("look.cube").string()), Vexa::CubeStatus::Success);
    const std::string text = readAll(path("look.cube"));
    EXPECT_NE(text.find("# in/out colorspace: ARRI | LogC4 / Wide Gamut 4\n"), std::string::npos);
    EXPECT_NE(text.find("TITLE \"Ondrelle look LUT\"\n"), std::string::npos);
    CubeLut back;
    back.read(path("look.cube").string());
    ASSERT_EQ(back.getStatus(), Vexa::CubeStatus::Success);
    ASSERT_EQ(back.getSize(), 3);
    EXPECT_EQ(back.getTable3D(), look.entries);
    EXPECT_EQ(entriesInFolder(), 1u);
}

// CLF orders a LUT3D array blue fastest; the .cube record runs red fastest.
TEST_F(LookLutFileTest, AClfNameWritesAProcessListWithOneFloatLut3dBlueFastest)
{
    const BakedLook look = countingLook(2);
    for (const char* name : {"look.clf", "LOOK.CLF"}) {
        ASSERT_EQ(Vexa::storeAndWriteExportLut(look, path(name).string()), Vexa::CubeStatus::Success) << name;
        const std::string text = readAll(path(name));
        EXPECT_NE(text.find("<ProcessList xmlns=\"urn:AMPAS:CLF:v3.0\""), std::string::npos);
        EXPECT_NE(text.find("compCLFversion=\"3.0\""), std::string::npos);
        EXPECT_NE(text.find("<LUT3D id=\"lut3d\" inBitDepth=\"32f\" outBitDepth=\"32f\" interpolation=\"tetrahedral\">"),
                  std::string::npos);
        EXPECT_NE(text.find("ARRI | LogC4 / Wide Gamut 4"), std::string::npos);
        const std::size_t array = text.find("<Array dim=\"2 2 2 3\">\n");
        ASSERT_NE(array, std::string::npos);
        // (r, g, b) = (0, 0, 0), (0, 0, 1), (0, 1, 0), ... (1, 1, 1).
        const std::string firstEntries = "0 0.5 -0\n0 0.5 -0.0625\n0 0.75 -0\n0 0.75 -0.0625\n0.125 0.5 -0\n";
        EXPECT_EQ(text.compare(array + 22, firstEntries.size(), firstEntries), 0) << text.substr(array, 100);
        EXPECT_NE(text.find("0.125 0.75 -0.0625\n        </Array>\n    </LUT3D>\n</ProcessList>\n"), std::string::npos);
    }
    EXPECT_EQ(Vexa::lookLutFormatOf("a.cube"), Vexa::LookLutFormat::Cube);
    EXPECT_EQ(Vexa::lookLutFormatOf("clf"), Vexa::LookLutFormat::Cube);
    EXPECT_EQ(Vexa::lookLutFormatOf("x.Clf"), Vexa::LookLutFormat::Clf);
}

// Each failure leaves the old file as it was and nothing new in the folder, and the LUT lock is
// free again for the next export of any instance.
TEST_F(LookLutFileTest, AFailedWriteLeavesTheOldFileAndNoDebrisAndReleasesTheLock)
{
    const BakedLook look = countingLook(2);
    {
        std::ofstream(path("old.cube")) << "previous look\n";
    }
    fs::create_directories(path("folder.cube"));
    fs::create_symlink(path("old.cube"), path("link.cube"));
    const std::size_t before = entriesInFolder();
    for (const std::string& target : {path("missing/look.cube").string(), path("folder.cube").string(),
                                      path("link.cube").string()}) {
        try {
            Vexa::storeAndWriteExportLut(look, target);
            ADD_FAILURE() << "no exception for " << target;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Error when creating file") << target;
        }
    }
    BakedLook wrongCount = look;
    wrongCount.entries.pop_back();
    EXPECT_NE(Vexa::storeAndWriteExportLut(wrongCount, path("old.cube").string()), Vexa::CubeStatus::Success);
    EXPECT_EQ(readAll(path("old.cube")), "previous look\n");
    EXPECT_TRUE(fs::is_directory(path("folder.cube")));
    EXPECT_EQ(entriesInFolder(), before);

    ASSERT_EQ(Vexa::storeAndWriteExportLut(look, path("old.cube").string()), Vexa::CubeStatus::Success);
    EXPECT_EQ(Vexa::getExportLut(2).lut().getEntryCount(), 8u);
}

} // namespace
