#include <cmath>

#include <gtest/gtest.h>

#include "Modules/TF3D/TF3DHueWeights.h"

namespace Vexa::tf3d {
namespace {

TEST(TF3DHueWeights, SharpWeightEndsAndJoins)
{
    EXPECT_FLOAT_EQ(sharpWeight(0.0f), 1.0f);
    EXPECT_NEAR(sharpWeight(0.5f), std::pow(0.5f, 0.52f), 1e-6f);
    EXPECT_EQ(sharpWeight(1.1f), 0.0f);
    EXPECT_EQ(sharpWeight(2.0f), 0.0f);
    // The Hermite tail continues the power curve with the same value and slope.
    const float e = 1e-4f;
    EXPECT_NEAR(sharpWeight(0.75f - e), sharpWeight(0.75f + e), 3e-4f);
    const float slopeBelow = (sharpWeight(0.75f) - sharpWeight(0.75f - e)) / e;
    const float slopeAbove = (sharpWeight(0.75f + e) - sharpWeight(0.75f)) / e;
    EXPECT_NEAR(slopeBelow, slopeAbove, 5e-3f);
    EXPECT_NEAR(sharpWeight(1.1f - e), 0.0f, 1e-6f) << "reaches zero with zero slope";
    for (float d = 0.0f; d < 1.2f; d += 0.01f)
        EXPECT_GE(sharpWeight(d), sharpWeight(d + 0.01f)) << "d = " << d;
}

TEST(TF3DHueWeights, SoftWeightEndsAndYellowsNarrowerWindow)
{
    EXPECT_NEAR(softWeight(0.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(softWeight(1.1f), 0.0f, 1e-6f);
    EXPECT_EQ(softWeight(1.5f), 0.0f);

    // Equal hue offsets weigh less for yellow than for green.
    const float offset = 0.12f;
    EXPECT_LT(summitSoftWeight(0.1666f + offset, kSummitYellow), summitSoftWeight(0.333f + offset, kSummitGreen));

    // Red's window wraps around the top of the hue circle, and yellow's sharp weight is its soft one.
    const SummitWeights w = summitWeights(0.98f);
    EXPECT_NEAR(w.sharp[kSummitRed], sharpWeight(0.02f / 0.1666f), 1e-6f);
    const SummitWeights y = summitWeights(0.2f);
    EXPECT_EQ(y.sharp[kSummitYellow], y.soft[kSummitYellow]);
}

} // namespace
} // namespace Vexa::tf3d
