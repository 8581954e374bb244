// The colour tone curves section on working pixels, with the shipped spline table.

#include "ToneCurveTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace Vexa {
namespace {

using test::defaultToneCurves;
using test::grey;
using test::toneCurves;

// Compares with EXPECT_EQ, so each channel must come back bit for bit; a stage that is meant to be
// off may not even round the value.
void expectUnchanged(float3 in, float3 out)
{
    EXPECT_EQ(out.x, in.x);
    EXPECT_EQ(out.y, in.y);
    EXPECT_EQ(out.z, in.z);
}

// The sample pixels are greys from 0 to above 1 and just below 0, including 0.414, plus three
// coloured pixels, one of which has a negative channel.
const float3 kTestPixels[] = {
    {0.0f, 0.0f, 0.0f},   {0.2f, 0.2f, 0.2f},    {0.414f, 0.414f, 0.414f}, {0.7f, 0.7f, 0.7f},
    {1.2f, 1.2f, 1.2f},   {-0.05f, -0.05f, -0.05f}, {1.0f, 0.2f, 0.1f},    {0.1f, 0.5f, 0.9f},
    {0.3f, 0.45f, -0.02f},
};

// No variant raises a tint strength, so each mask, blend, offset, extent or neutral-point change
// on its own must leave every sample pixel bit-identical.
TEST(ToneCurves, ZeroStrengthsChangeNothingWhateverTheMask)
{
    using Variant = std::function<void(DominantColorsSettings&)>;
    const Variant variants[] = {
        [](DominantColorsSettings&) {},
        [](DominantColorsSettings& s) { s.sat_blend = 1.0f; },
        [](DominantColorsSettings& s) { s.sat_blend = 0.5f; s.invertSatBlend = true; },
        [](DominantColorsSettings& s) { s.global_blend = 2.0f; },
        [](DominantColorsSettings& s) { s.globalTintEnabled = true; },
        [](DominantColorsSettings& s) { s.lowOffset = 0.3f; s.lowNeutralExtent = 0.2f; s.highNeutralExtent = 0.1f; },
        [](DominantColorsSettings& s) { s.useCustomNeutralPoint = true; s.customNeutralPoint = 0.6f; },
    };
    for (std::size_t i = 0; i < std::size(variants); ++i) {
        DominantColorsSettings s = defaultToneCurves();
        variants[i](s);
        for (const float3& p : kTestPixels) {
            // The trace names the variant index and the pixel, so a failure inside the nested
            // loops can be found.
            SCOPED_TRACE(testing::Message() << "variant " << i << " pixel " << p.x << " " << p.y << " " << p.z);
            expectUnchanged(p, toneCurves(p, s));
        }
    }
}

// Every strength is raised and the mask display is on, yet a null table (even with a count of
// 1024), a one-entry table or a zero count must leave the pixel exact, and so must enabled =
// false.
TEST(ToneCurves, OffWithoutAUsableTableOrWhenDisabled)
{
    DominantColorsSettings s = defaultToneCurves();
    s.highSat = 1.0f;
    s.lowSat = 1.0f;
    s.globalTintEnabled = true;
    s.globalTintSat = 0.5f;
    s.visualizeSatBlend = true;
    const float3 p = make_float3(0.8f, 0.3f, 0.1f);
    const float oneEntry[] = {0.5f, 0.5f, 0.5f};
    expectUnchanged(p, dominantColorsPixel(p, s, nullptr, 1024));
    expectUnchanged(p, dominantColorsPixel(p, s, oneEntry, 1));
    expectUnchanged(p, dominantColorsPixel(p, s, oneEntry, 0));
    s.enabled = false;
    expectUnchanged(p, toneCurves(p, s));
}

// Each tint moves a grey of its own range towards its hue, keeping the AP1 luminance, and
// leaves a grey outside its range exactly as it was.
TEST(ToneCurves, EachTintActsOnItsOwnRangeTowardsItsHue)
{
    // raise sets one range's strength; hue is the hue that range is expected to tint towards;
    // tinted is a grey inside the range and untouched a grey outside it.
    struct Case {
        const char* name;
        std::function<void(DominantColorsSettings&)> raise;
        float hue, tinted, untouched;
    };
    const Case cases[] = {
        {"highlights", [](DominantColorsSettings& s) { s.highSat = 1.0f; }, 37.0f, 0.75f, 0.2f},
        {"shadows", [](DominantColorsSettings& s) { s.lowSat = 1.0f; }, 205.0f, 0.2f, 0.75f},
        {"midtones", [](DominantColorsSettings& s) { s.medSat = 0.4f; }, 69.0f, 0.414f, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DominantColorsSettings s = defaultToneCurves();
        c.raise(s);
        // The grey outside the range must come back exactly, not merely close.
        expectUnchanged(grey(c.untouched), toneCurves(grey(c.untouched), s));

        const float3 out = toneCurves(grey(c.tinted), s);
        const float3 pure = pureHueColour(c.hue);
        // Each channel of the pure hue minus its own luminance gives the sign the tint should move
        // that channel by, with luminance held.
        const float3 direction = make_float3(pure.x - lumaAcesAp1(pure), pure.y - lumaAcesAp1(pure),
                                             pure.z - lumaAcesAp1(pure));
        for (int k = 0; k < 3; ++k) {
            const float moved = channelOf(out, k) - c.tinted;
            // Each channel must move by more than 1e-3 and in the sign of direction, so a tint
            // that moves nothing, or moves the wrong way, fails.
            EXPECT_GT(std::fabs(moved), 1e-3f) << "channel " << k;
            EXPECT_EQ(std::signbit(moved), std::signbit(channelOf(direction, k))) << "channel " << k;
        }
        // Together with the sign checks, this means the move is a shift towards the hue with the
        // AP1 luminance kept to within 1e-5.
        EXPECT_NEAR(lumaAcesAp1(out), c.tinted, 1e-5f);
    }
}

// Tints act per channel: each channel is judged by its own value against the neutral zone [L, H].
TEST(ToneCurves, NeutralZoneChannelsAreUntouched)
{
    DominantColorsSettings s = defaultToneCurves();
    s.lowSat = 1.5f;
    s.highSat = 1.2f;
    s.lowNeutralExtent = 0.1f;  // L = 0.314
    s.highNeutralExtent = 0.1f; // H = 0.514
    // Here x = 0.35 and y = 0.45 lie inside [0.314, 0.514] and stay exact, while z = 0.8 lies
    // above H and is tinted.
    const float3 highOutside = make_float3(0.35f, 0.45f, 0.8f);
    const float3 a = toneCurves(highOutside, s);
    EXPECT_EQ(a.x, highOutside.x);
    EXPECT_EQ(a.y, highOutside.y);
    EXPECT_NE(a.z, highOutside.z);
    // Here only x = 0.15 lies below L; y = 0.32 and z = 0.5 are inside the zone.
    const float3 lowOutside = make_float3(0.15f, 0.32f, 0.5f);
    const float3 b = toneCurves(lowOutside, s);
    EXPECT_NE(b.x, lowOutside.x);
    EXPECT_EQ(b.y, lowOutside.y);
    EXPECT_EQ(b.z, lowOutside.z);
}

// Above 1 the blend applies the stage again to its own result with the gains and protection
// of the first application: on a highlights grey each channel's ratio to its input is
// r = 1 + keep·(gain - 1) once, r² at blend 2 and r·(1 + 0.5·(r - 1)) at blend 1.5.
TEST(ToneCurves, BlendAboveOneReappliesTheSameTint)
{
    DominantColorsSettings s = defaultToneCurves();
    s.highSat = 1.2f;
    const float c = 0.8f;
    const float3 once = toneCurves(grey(c), s);
    s.global_blend = 2.0f;
    const float3 twice = toneCurves(grey(c), s);
    s.global_blend = 1.5f;
    const float3 oneAndHalf = toneCurves(grey(c), s);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // r is the ratio of one application, and r ≠ 1 keeps the checks below from passing on an
        // untouched pixel.
        const float r = channelOf(once, k) / c;
        EXPECT_NE(r, 1.0f);
        // Blend 2 is two full applications: for example r = 1.05 gives 1.1025.
        EXPECT_NEAR(channelOf(twice, k) / c, r * r, 1e-6f);
        // Blend 1.5 adds half a second application: r = 1.05 gives 1.05 · 1.025 = 1.07625.
        EXPECT_NEAR(channelOf(oneAndHalf, k) / c, r * (1.0f + 0.5f * (r - 1.0f)), 1e-6f);
    }
}

// Values no tint reaches keep their exact value, infinities included: inf - inf must not turn
// them into NaN.
TEST(ToneCurves, InfiniteValuesPassThroughWhereNoTintReaches)
{
    // All four tints and a blend above one are active. The infinite x and z must come back
    // exactly; y, a midtone grey value, only has to be a number.
    const float inf = std::numeric_limits<float>::infinity();
    DominantColorsSettings s = defaultToneCurves();
    s.highSat = 1.0f;
    s.medSat = 0.3f;
    s.lowSat = 1.0f;
    s.globalTintEnabled = true;
    s.globalTintSat = 0.4f;
    s.global_blend = 1.5f;
    const float3 out = toneCurves(make_float3(inf, 0.414f, -inf), s);
    EXPECT_EQ(out.x, inf);
    EXPECT_EQ(out.z, -inf);
    EXPECT_FALSE(std::isnan(out.y));
}

// Every pixel must match bit for bit between hues 0 and 360 for all four tints, so the hue must
// wrap before any trigonometry can differ by rounding.
TEST(ToneCurves, HueThreeSixtyIsHueZero)
{
    DominantColorsSettings s = defaultToneCurves();
    s.lowSat = 1.0f;
    s.medSat = 0.3f;
    s.highSat = 1.0f;
    s.globalTintEnabled = true;
    s.globalTintSat = 0.4f;
    DominantColorsSettings zero = s, full = s;
    zero.lowHue = zero.medHue = zero.highHue = zero.globalTintHue = 0.0f;
    full.lowHue = full.medHue = full.highHue = full.globalTintHue = 360.0f;
    for (const float3& p : kTestPixels) {
        const float3 a = toneCurves(p, zero);
        const float3 b = toneCurves(p, full);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
    }
}

TEST(ToneCurves, NegativeLowOffsetProtectsTheDeepestValuesProgressively)
{
    // Passes the shift derived from the same offset, as the tone curves stage would.
    auto shadowProtection = [](float c, float neutral, float lowOffset) {
        return Vexa::shadowProtection(c, neutral, lowOffset, shadowProtectionShift(lowOffset));
    };
    // A zero or positive offset gives no protection at any value, negatives included.
    for (float offset : {0.0f, 0.2f, 0.5f})
        for (float c : {-0.1f, 0.0f, 0.1f, 0.3f})
            EXPECT_EQ(shadowProtection(c, kDominantMidGrey, offset), 0.0f) << offset << " " << c;

    float previous = 0.0f;
    // With offset -0.3 the weight must never drop as c falls from 0.41 to -0.1 in steps of 0.05
    // (accumulated in float).
    for (float c = 0.41f; c >= -0.1f; c -= 0.05f) {
        const float w = shadowProtection(c, kDominantMidGrey, -0.3f);
        EXPECT_GE(w, previous) << c;
        previous = w;
    }
    // The ramp stays weak near mid grey (< 0.15) and is all but full by -0.05 (> 0.99).
    EXPECT_LT(shadowProtection(0.41f, kDominantMidGrey, -0.3f), 0.15f);
    EXPECT_GT(shadowProtection(-0.05f, kDominantMidGrey, -0.3f), 0.99f);

    // On a pixel: a dark grey the plain shadows tint moves is all but held with the offset.
    DominantColorsSettings s = defaultToneCurves();
    s.lowSat = 1.0f;
    const float c = 0.1f;
    // The z channel of a 0.1 grey is where the plain shadows tint must move by more than 1e-3;
    // with the offset it must move by under 5% of that.
    const float plainMove = toneCurves(grey(c), s).z - c;
    s.lowOffset = -0.3f;
    const float protectedMove = toneCurves(grey(c), s).z - c;
    EXPECT_GT(std::fabs(plainMove), 1e-3f);
    EXPECT_LT(std::fabs(protectedMove), 0.05f * std::fabs(plainMove));
}

// The ends are exact clamps, with 0.5 at the middle.
TEST(ToneCurves, ProtectionRampRunsFromZeroToOne)
{
    EXPECT_NEAR(protectionRamp(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(protectionRamp(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(protectionRamp(1.0f), 1.0f, 1e-6f);
    EXPECT_EQ(protectionRamp(-3.0f), 0.0f);
    EXPECT_EQ(protectionRamp(4.0f), 1.0f);
}

TEST(SaturationMask, NeutralIsZeroAndMaskDisplayMovesSeventyPercentToGrey)
{
    // A grey has exactly zero saturation, so with strength 0 its mask is exactly 0.
    EXPECT_EQ(saturationOf(grey(0.6f)), 0.0f);
    EXPECT_EQ(saturationMask(grey(0.6f), 0.0f, false), 0.0f);

    DominantColorsSettings s = defaultToneCurves();
    s.sat_blend = 1.0f;
    s.visualizeSatBlend = true;
    const float3 saturated = make_float3(1.0f, 0.2f, 0.1f);
    // The expected display values below assume a mask of 1, so the test stops here if that does
    // not hold.
    ASSERT_FLOAT_EQ(saturationMask(saturated, s.sat_blend, false), 1.0f);
    const float3 shown = toneCurves(saturated, s);
    // With a mask of 1 the display moves each channel 70% of the way to 0.414: x = 1 + 0.7 ·
    // (0.414 - 1) = 0.5898.
    EXPECT_NEAR(shown.x, 1.0f + 0.7f * (0.414f - 1.0f), 1e-6f);
    EXPECT_NEAR(shown.y, 0.2f + 0.7f * (0.414f - 0.2f), 1e-6f);
    EXPECT_NEAR(shown.z, 0.1f + 0.7f * (0.414f - 0.1f), 1e-6f);
    // A grey has a mask of 0, so the display leaves it exact.
    expectUnchanged(grey(0.6f), toneCurves(grey(0.6f), s));

    // Inverted, the least saturated bright pixels are the masked ones.
    EXPECT_FLOAT_EQ(saturationMask(grey(0.6f), 1.0f, true), 1.0f);
    // An inverted mask gives full weight to the grey and none to the saturated pixel.
    EXPECT_EQ(saturationMask(saturated, 1.0f, true), 0.0f);
}

// Only highlights is raised, so the stage is a single application whose change scales with its
// weight.
TEST(SaturationMask, HoldsBackTheLookOnMaskedPixels)
{
    DominantColorsSettings s = defaultToneCurves();
    s.highSat = 1.0f;
    const float3 p = make_float3(0.95f, 0.7f, 0.6f);
    const float3 full = toneCurves(p, s);
    s.sat_blend = 1.0f;
    const float mask = saturationMask(p, s.sat_blend, false);
    // A mask above 0.5 makes the hold-back large enough to measure.
    ASSERT_GT(mask, 0.5f);
    // The held change should be the full change scaled by (1 - 0.7 · mask): with mask 0.8, 44%
    // remains.
    const float3 held = toneCurves(p, s);
    // One highlights application is linear in its weight.
    EXPECT_NEAR(held.x - p.x, (1.0f - 0.7f * mask) * (full.x - p.x), 1e-6f);
}

// The global tint scales linear light by gains that keep the AP1 luminance.
TEST(ToneCurves, GlobalTintWorksInLinearLight)
{
    // Hue 0 at strength 0.5, applied to a 0.5 grey.
    DominantColorsSettings s = defaultToneCurves();
    s.globalTintEnabled = true;
    s.globalTintSat = 0.5f;
    s.globalTintHue = 0.0f;
    const float c = 0.5f;
    const float3 out = toneCurves(grey(c), s);
    // The output is brought back to linear light, where luminance must equal the linear value of
    // the input grey to a relative 1e-5.
    const float3 linear = make_float3(acescctToLinear(out.x), acescctToLinear(out.y), acescctToLinear(out.z));
    EXPECT_NEAR(lumaAcesAp1(linear), acescctToLinear(c), 1e-5f * acescctToLinear(c));
    // Hue 0 raises x and lowers y and z.
    EXPECT_GT(out.x, c);
    EXPECT_LT(out.y, c);
    EXPECT_LT(out.z, c);
    // Below black and far above the white the tint has faded out.
    expectUnchanged(grey(-0.01f), toneCurves(grey(-0.01f), s));
    expectUnchanged(grey(2.0f), toneCurves(grey(2.0f), s));
}

} // namespace
} // namespace Vexa
