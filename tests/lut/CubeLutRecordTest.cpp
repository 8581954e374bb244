#include "CubeTestFiles.h"

#include <numeric>

using namespace Vexa;
using namespace Vexa::CubeTest;

TEST(CubeLutRecord, ConstructedRecordIsEmptyAndNotLoaded)
{
    const CubeLut lut("named");
    EXPECT_EQ(lut.getStatus(), CubeStatus::NotLoaded);
    EXPECT_EQ(lut.getTitle(), "named");
    EXPECT_EQ(lut.getDimension(), 3);
    EXPECT_EQ(lut.getSize(), 0);
    EXPECT_EQ(lut.getDomainMin(), (CubeRgb{0, 0, 0}));
    EXPECT_EQ(lut.getDomainMax(), (CubeRgb{1, 1, 1}));
    EXPECT_EQ(lut.getEntryCount(), 0u);
    EXPECT_EQ(lut.getColourSpace(), "");
}

TEST(CubeLutRecord, ResetToIdentityBuildsEitherDimension)
{
    CubeLut lattice;
    lattice.setSize(3);
    lattice.resetToIdentity();
    EXPECT_EQ(lattice.getStatus(), CubeStatus::Success);
    ASSERT_EQ(lattice.getEntryCount(), 27u);
    EXPECT_EQ(lattice.getEntry3D(2, 1, 0), (CubeRgb{1.0f, 0.5f, 0.0f}));
    EXPECT_EQ(lattice.getEntry3D(0, 2, 1), (CubeRgb{0.0f, 1.0f, 0.5f}));

    CubeLut table = readText("LUT_1D_SIZE 5\n" + joinLines(std::vector<std::string>(5, "9 9 9")));
    ASSERT_EQ(table.getStatus(), CubeStatus::Success);
    table.resetToIdentity();
    EXPECT_EQ(table.getTable1D(), (std::vector<CubeRgb>{{0, 0, 0}, {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}, {0.75f, 0.75f, 0.75f}, {1, 1, 1}}));
    EXPECT_TRUE(table.getTable3D().empty());
}

// A multiplied step drifts: 47 * (1/47) is not 1 in single precision.
TEST(CubeLutRecord, IdentityLevelsAreExactQuotients)
{
    CubeLut lut;
    lut.setSize(48);
    lut.resetToIdentity();
    for (int i = 0; i < 48; ++i)
        ASSERT_EQ(lut.getEntry3D(i, 0, 47).r, static_cast<float>(i) / 47.0f) << i;
    EXPECT_EQ(lut.getEntry3D(47, 47, 47), (CubeRgb{1, 1, 1}));
}

// Sizes outside the format's limits would divide by zero or allocate without bound.
TEST(CubeLutRecord, ResetRefusesSizesOutsideTheLimits)
{
    for (const std::int32_t size : {-1, 0, 1, kMaxLut3DSize + 1}) {
        CubeLut lut;
        lut.setSize(size);
        lut.resetToIdentity();
        EXPECT_EQ(lut.getStatus(), CubeStatus::BadSize) << size;
        EXPECT_EQ(lut.getEntryCount(), 0u) << size;
    }
}

TEST(CubeLutRecord, SetEntryFollowsFileOrder)
{
    CubeLut lut;
    lut.setSize(3);
    lut.resetToIdentity();
    // Index 5 of a size-3 lattice: b = 5 / 9 = 0, g = (5 mod 9) / 3 = 1, r = 5 mod 3 = 2.
    lut.setEntry(5, {7, 8, 9});
    EXPECT_EQ(lut.getEntry3D(2, 1, 0), (CubeRgb{7, 8, 9}));
    lut.setEntry(26, {1, 2, 3});
    EXPECT_EQ(lut.getEntry3D(2, 2, 2), (CubeRgb{1, 2, 3}));
    EXPECT_THROW(lut.setEntry(27, {}), std::out_of_range);
}

TEST(CubeLutRecord, Copy1DToCopiesEveryEntryInOrder)
{
    // Large enough for every worker thread to get a share.
    std::string text = "LUT_1D_SIZE 4096\n";
    for (int i = 0; i < 4096; ++i)
        text += std::to_string(i) + " " + std::to_string(i + 0.5) + " " + std::to_string(-i) + "\n";
    const CubeLut lut = readText(text);
    ASSERT_EQ(lut.getStatus(), CubeStatus::Success);

    std::vector<float> out(3 * 4096, -1.0f);
    EXPECT_EQ(lut.copy1DTo(out), 4096u);
    for (int i = 0; i < 4096; ++i) {
        ASSERT_EQ(out[3 * i + 0], static_cast<float>(i)) << i;
        ASSERT_EQ(out[3 * i + 1], static_cast<float>(i) + 0.5f) << i;
        ASSERT_EQ(out[3 * i + 2], static_cast<float>(-i)) << i;
    }
}

// The receiver sizes its buffer from the record, and a failed read may announce a size whose
// table was never built: the copy must stay within both and say how much it copied.
TEST(CubeLutRecord, Copy1DToNeverReadsOrWritesPastEitherEnd)
{
    const CubeLut refusedSize = readText("LUT_1D_SIZE 70000\n0 0 0\n");
    ASSERT_EQ(refusedSize.getStatus(), CubeStatus::BadSize);
    ASSERT_EQ(refusedSize.getSize(), 70000);
    std::vector<float> big(3 * 70000, -1.0f);
    EXPECT_EQ(refusedSize.copy1DTo(big), 0u);
    EXPECT_EQ(big.front(), -1.0f);

    const CubeLut lattice = readText("LUT_3D_SIZE 2\n" + joinLines(std::vector<std::string>(8, "1 1 1")));
    ASSERT_EQ(lattice.getStatus(), CubeStatus::Success);
    EXPECT_EQ(lattice.copy1DTo(big), 0u);

    const CubeLut table = readText("LUT_1D_SIZE 4\n0 0 0\n1 1 1\n2 2 2\n3 3 3\n");
    std::vector<float> small(7, -1.0f);  // room for two entries and a bit
    EXPECT_EQ(table.copy1DTo(small), 2u);
    EXPECT_EQ(small, (std::vector<float>{0, 0, 0, 1, 1, 1, -1}));

    // A short read keeps the entries it could not fill as zeros, and copies only those N.
    const CubeLut shortRead = readText("LUT_1D_SIZE 3\n5 5 5\n");
    ASSERT_EQ(shortRead.getStatus(), CubeStatus::BadTableLine);
    std::vector<float> out(3 * 4, -1.0f);
    EXPECT_EQ(shortRead.copy1DTo(out), 3u);
    EXPECT_EQ(out, (std::vector<float>{5, 5, 5, 0, 0, 0, 0, 0, 0, -1, -1, -1}));
}
