#include "Lut/CubeLut.h"

#include <gtest/gtest.h>

using namespace Vexa;

// The table the colour tone curves sample: it must load as a full 1D table whose spline
// parameters stay in [0, 1] and run from 0 to 1, so that every tint vanishes at both ends
// of its tonal range and peaks where its range is centred.
TEST(SplineTable, ShippedFileLoadsAsA1DTableOfSplineParameters)
{
    CubeLut lut;
    lut.read(std::string(ONDRELLE_SPLINE_TABLE));
    ASSERT_EQ(lut.getStatus(), CubeStatus::Success);
    ASSERT_EQ(lut.getDimension(), 1);
    ASSERT_GE(lut.getSize(), kMinLutSize);
    ASSERT_EQ(lut.getEntryCount(), static_cast<std::size_t>(lut.getSize()));

    std::vector<float> values(3 * lut.getEntryCount());
    ASSERT_EQ(lut.copy1DTo(values), lut.getEntryCount());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_GE(values[i], 0.0f) << i;
        EXPECT_LE(values[i], 1.0f) << i;
    }
    const auto& table = lut.getTable1D();
    EXPECT_EQ(table.front(), (CubeRgb{0, 0, 0}));
    EXPECT_EQ(table.back(), (CubeRgb{1, 1, 1}));
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_GE(table[i].r, table[i - 1].r) << i;
}
