// Hue colours, tint gains, the spline bump and the table sampling rule.

#include "Modules/DominantColors/DominantColorsHsv.h"
#include "Modules/DominantColors/DominantColorsSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Vexa {
namespace {

// Checks each channel on its own, so a failure names the channel that is off.
void expectColour(float3 actual, float3 expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(HsvColour, CoversEverySectorAndWrapsTheHue)
{
    struct Case {
        float hue, saturation, value;
        float3 expected;
    };
    // Covers sectors 0 to 5 with one hue each (30 → (1, 0.5, 0)), plus wrapping: 360 acts as 0,
    // -120 as 240, and 750 as 30. Saturation 0 gives a grey at the value. The 240/0.5/0.8 case
    // gives a minimum of 0.8 × (1 - 0.5) = 0.4.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, {1.0f, 0.0f, 0.0f}},    {30.0f, 1.0f, 1.0f, {1.0f, 0.5f, 0.0f}},
        {90.0f, 1.0f, 1.0f, {0.5f, 1.0f, 0.0f}},   {150.0f, 1.0f, 1.0f, {0.0f, 1.0f, 0.5f}},
        {210.0f, 1.0f, 1.0f, {0.0f, 0.5f, 1.0f}},  {270.0f, 1.0f, 1.0f, {0.5f, 0.0f, 1.0f}},
        {330.0f, 1.0f, 1.0f, {1.0f, 0.0f, 0.5f}},  {240.0f, 0.5f, 0.8f, {0.4f, 0.4f, 0.8f}},
        {360.0f, 1.0f, 1.0f, {1.0f, 0.0f, 0.0f}},  {-120.0f, 1.0f, 1.0f, {0.0f, 0.0f, 1.0f}},
        {720.0f + 30.0f, 1.0f, 1.0f, {1.0f, 0.5f, 0.0f}}, {120.0f, 0.0f, 0.3f, {0.3f, 0.3f, 0.3f}},
    };
    for (const Case& c : cases) {
        // Names the hue in any failure message, since every case runs in the same loop.
        SCOPED_TRACE(c.hue);
        expectColour(hsvColour(c.hue, c.saturation, c.value), c.expected, 1e-6f);
    }
}

TEST(TintGain, IsExactlyOneWithoutSaturationAndKeepsTheLuminanceOfAGrey)
{
    const float3 pure = pureHueColour(37.0f);
    for (int k = 0; k < 3; ++k) {
        // With saturation zero, both extremes of the last argument must return exactly 1, with no
        // rounding.
        EXPECT_EQ(tintGain(pure, k, 0.0f, 0.7f, 0.0f), 1.0f);
        EXPECT_EQ(tintGain(pure, k, 0.0f, 0.7f, 1.0f), 1.0f);
    }
    const float3 gain = make_float3(tintGain(pure, 0, 0.8f, 0.7f, 0.0f), tintGain(pure, 1, 0.8f, 0.7f, 0.0f),
                                    tintGain(pure, 2, 0.8f, 0.7f, 0.0f));
    // A gain whose AP1 luma is 1 leaves a grey's luminance unchanged while tinting it.
    EXPECT_NEAR(lumaAcesAp1(gain), 1.0f, 1e-6f);
    // Hue 37 lies between red and yellow, so red is the largest component, then green, then blue.
    EXPECT_GT(gain.x, gain.y);
    EXPECT_GT(gain.y, gain.z);
    // Fully subtractive, the gain is the HSV(h, S, 1) filter itself, which only removes light.
    EXPECT_NEAR(tintGain(pure, 0, 0.8f, 0.7f, 1.0f), 1.0f, 1e-6f);
    // HSV(37, 0.8, 1) has blue at 1 - 0.8 = 0.2, the channel the filter removes most.
    EXPECT_NEAR(tintGain(pure, 2, 0.8f, 0.7f, 1.0f), 0.2f, 1e-6f);
}

TEST(SplineBump, IsASymmetricBellOnTheUnitInterval)
{
    // The bump is zero at both ends and peaks at 0.5 at the midpoint. Values outside [0, 1], and
    // NaN, return 0 instead of propagating.
    EXPECT_EQ(splineBump(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(splineBump(0.5f), 0.5f);
    EXPECT_EQ(splineBump(1.0f), 0.0f);
    EXPECT_EQ(splineBump(-0.1f), 0.0f);
    EXPECT_EQ(splineBump(1.2f), 0.0f);
    EXPECT_EQ(splineBump(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Mirrored arguments must give the same value within 1e-6.
    for (float s : {0.1f, 0.2f, 0.35f, 0.49f})
        EXPECT_NEAR(splineBump(s), splineBump(1.0f - s), 1e-6f) << s;
}

TEST(SplineTableSampling, InterpolatesExtrapolatesBelowZeroAndRepeatsAboveOne)
{
    // Three entries with a different slope in each channel.
    const float entries[] = {0.0f, 0.2f, 1.0f, /**/ 0.5f, 0.4f, 0.5f, /**/ 1.0f, 0.9f, 0.0f};
    // Entries are (0, 0.2, 1), (0.5, 0.4, 0.5) and (1, 0.9, 0), so t steps 0.5 per entry.
    const SplineTable table{entries, 3};
    struct Case {
        float t;
        int k;
        float expected;
    };
    // Inside the table: t 0.75 on channel 1 lies halfway from 0.4 to 0.9, giving 0.65. Below zero
    // the first pair's slope continues: channel 1 has slope 0.4, so 0.2 - 0.02 = 0.18, and channel
    // 2 has slope -1, giving 1.05.
    const Case cases[] = {
        {1.0f, 0, 1.0f},    {1.0f, 1, 0.9f},     {1.0f, 2, 0.0f},   // the last entry exactly
        {1.7f, 1, 0.9f},    {1e30f, 0, 1.0f},                       // repeated above 1
        {0.0f, 1, 0.2f},    {0.25f, 0, 0.25f},   {0.75f, 1, 0.65f}, // inside
        {-0.05f, 0, -0.05f}, {-0.05f, 1, 0.18f}, {-0.05f, 2, 1.05f}, // first pair extended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " channel " << c.k);
        // At or above 1, the result must be the last entry bit for bit. Only interpolated values
        // get a tolerance.
        if (c.t == 1.0f || c.t > 1.0f)
            EXPECT_EQ(sampleSplineTable(table, c.t, c.k), c.expected);
        else
            EXPECT_NEAR(sampleSplineTable(table, c.t, c.k), c.expected, 1e-6f);
    }
    // NaN is passed through rather than clamped to an entry.
    EXPECT_TRUE(std::isnan(sampleSplineTable(table, std::numeric_limits<float>::quiet_NaN(), 0)));
}

TEST(SplineTableSampling, NeedsTwoEntries)
{
    const float entries[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    // A null pointer, or fewer than two entries, makes the table unusable.
    EXPECT_FALSE(splineTableUsable(SplineTable{nullptr, 2}));
    EXPECT_FALSE(splineTableUsable(SplineTable{entries, 1}));
    EXPECT_FALSE(splineTableUsable(SplineTable{entries, 0}));
    EXPECT_TRUE(splineTableUsable(SplineTable{entries, 2}));
    // With two entries, t 1 on channel 2 returns entries[5], which is 0.6 exactly.
    EXPECT_EQ(sampleSplineTable(SplineTable{entries, 2}, 1.0f, 2), 0.6f);
}

} // namespace
} // namespace Vexa
