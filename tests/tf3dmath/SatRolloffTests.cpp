/*
 * Tests the saturation roll-off. It checks the scalar curve rolledOffLogSaturation at fixed points
 * and where the threshold leaves it no room. It checks that the hue weighting raises at most three
 * weights per hue, each to exactly its own power. It checks that the fast three-step
 * rolledOffLogSaturationAt and switchedOnSaturationRolloff reproduce, bit for bit, a reference
 * that applies all six summit curves in loop order; this runs over grid hues, over hues within a
 * few ulps of every window edge, and over six looks. The last tests follow whole pixels through
 * the defaults and through a red-only full roll-off.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DLogSaturation.h"
#include "Modules/TF3D/TF3DSatRolloff.h"
#include "Modules/TF3D/TF3DSpherical.h"
#include "Modules/TF3D/TF3DSummitOrder.h"

#include "RandomSettings.h"

namespace Vexa::tf3d {
namespace {

TEST(TF3DSatRolloff, CurveAtThreshold055)
{
    struct Case {
        float rolloff, in, out;
    };
    // At roll-off 0 the curve is almost the identity below 1 and caps 1.0001 at 1.0. At roll-off 1
    // every input above the threshold lands near 0.551, whether it is 0.9 or 3.0.
    const Case cases[] = {
        {0.0f, 1.0001f, 1.0f},   {0.0f, 0.9f, 0.89994f}, {0.5f, 1.0001f, 0.75225f},
        {0.5f, 0.9f, 0.72922f},  {1.0f, 0.9f, 0.550998f}, {1.0f, 3.0f, 0.551f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(rolledOffLogSaturation(c.in, 0.55f, c.rolloff), c.out, 6e-6f) << "rolloff " << c.rolloff << " l " << c.in;
}

// The sweep starts at the threshold itself and runs to 3 in steps of 1e-4, roughly 20000 levels
// per threshold.
TEST(TF3DSatRolloff, ThresholdAtTheTopStaysFinite)
{
    // A full roll-off at the top threshold leaves the curve no room; it must not blow up.
    for (float threshold : {0.9995f, 1.0f})
        for (float l = threshold; l < 3.0f; l += 0.0001f) {
            const float out = rolledOffLogSaturation(l, threshold, 1.0f);
            ASSERT_TRUE(std::isfinite(out)) << "threshold " << threshold << " l " << l;
            // The output may never rise above its input and never fall below the threshold; each
            // side gets 1e-6 of slack for rounding.
            ASSERT_LE(out, l + 1e-6f);
            ASSERT_GE(out, threshold - 1e-6f);
        }
}

// Only the non-zero hue weights are raised, three at most per hue: every summit must still get
// exactly the power of its own weight, around every window's edges (where neighbouring windows
// overlap) and across the hue circle.
TEST(TF3DSatRolloff, RaisedHueWeightsAreEachSummitsOwnPower)
{
    // 200000 evenly spaced hues, plus 4000 consecutive floats around each window edge.
    std::vector<float> hues;
    for (int i = 0; i < 200000; ++i)
        hues.push_back(static_cast<float>(i) / 200000.0f);
    for (int summit = 0; summit < kSummitCount; ++summit) {
        const float centre = summitHueCentre(summit);
        const float width = summitHueWidth(summit);
        // Each edge is also taken one turn up and one turn down, so windows that wrap past 0 or 1
        // get their edges tested too; only shifted values that land in [0, 1) are kept.
        for (float edge : {centre - width, centre + width, centre - width + 1.0f, centre + width - 1.0f}) {
            float h = edge;
            // Stepping 2000 floats below the edge and then walking 4000 floats upward covers 2000
            // representable hues on each side of it.
            for (int step = 0; step < 2000; ++step)
                h = std::nextafter(h, -1.0f);
            for (int step = 0; step < 4000; ++step, h = std::nextafter(h, 2.0f))
                if (h >= 0.0f && h < 1.0f)
                    hues.push_back(h);
        }
    }
    for (const float h : hues) {
        const RaisedHueWeights raised = raisedHueWeights(h);
        // raised.of updates ranked through its reference on each call; the check after the loop
        // requires it to end at no more than 3.
        float ranked = 0.0f;
        forEachSummitInLoopOrder([&](int summit) {
            const float weight = rolloffHueWeight(h, summit);
            const float expected = spow(weight, kRolloffWeightExponent);
            const float got = raised.of(weight, ranked);
            // The comparison is on bits, so a result that differs only in the sign of zero counts
            // as a mismatch.
            ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "hue " << h << " summit " << summit;
        });
        ASSERT_LE(ranked, 3.0f) << "hue " << h;
    }
}

// Hues on a grid over the circle and around every summit window's edges, where neighbouring
// windows meet.
std::vector<float> huesAcrossTheWindows(int grid, int ulpsAroundEdges)
{
    // For example, grid 20000 with 300 ulps gives 20000 grid hues plus up to 600 hues per shifted
    // edge, and out-of-range ones are dropped.
    std::vector<float> hues;
    for (int i = 0; i < grid; ++i)
        hues.push_back(static_cast<float>(i) / static_cast<float>(grid));
    for (int summit = 0; summit < kSummitCount; ++summit) {
        const float centre = summitHueCentre(summit);
        const float width = summitHueWidth(summit);
        for (float edge : {centre - width, centre + width, centre - width + 1.0f, centre + width - 1.0f}) {
            float h = edge;
            for (int step = 0; step < ulpsAroundEdges; ++step)
                h = std::nextafter(h, -1.0f);
            for (int step = 0; step < 2 * ulpsAroundEdges; ++step, h = std::nextafter(h, 2.0f))
                if (h >= 0.0f && h < 1.0f)
                    hues.push_back(h);
        }
    }
    return hues;
}

// The roll-off as every summit's curve applied in turn, the six of them, each weighed by its
// raised hue weight (0 outside its window): the form the three-step one must reproduce.
float summitBySummit(float l, float h, const TF3DSettings& st)
{
    // The weights come from the same raisedHueWeights object that the fast path uses, so the two
    // paths differ only in how the curves are chained.
    const RaisedHueWeights raised = raisedHueWeights(h);
    float ranked = 0.0f;
    forEachSummitInLoopOrder([&](int summit) {
        const SummitSettings& s = st.summits[summit];
        const RolloffCurve c = rolloffCurve(s.satRolloffThreshold, s.satRolloff);
        const float weight = raised.of(rolloffHueWeight(h, summit), ranked);
        // A summit that is switched off neither bends nor clips, so it leaves l exactly as it
        // found it.
        const bool bends = s.enabled & (l > c.bendsAbove);
        const bool clips = s.enabled & (l > c.clipsAbove);
        // When only clipping applies, the clipped form of the curve is used in place of the bent
        // one.
        const float curved = bends ? bentLogSaturation(l, c) : clippedLogSaturation(l, c);
        const float moved = l + weight * (curved - l);
        // l is overwritten in place, so each summit sees the previous summit's output; the order
        // of forEachSummitInLoopOrder is therefore part of the expected result.
        l = bends | clips ? moved : l;
    });
    return l;
}

// Bitwise equality: NaNs with the same bits match, while 0 and -0 do not.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Six looks: the defaults, one hand-graded look and four random looks from seed 23. In the
// hand-graded look green has half roll-off, red has a full roll-off at threshold 1, cyan is
// switched off and yellow's threshold is 0.
std::vector<TF3DSettings> rolloffLooks()
{
    std::vector<TF3DSettings> looks{makeDefaultTF3DSettings()};
    TF3DSettings graded = makeDefaultTF3DSettings();
    graded.summits[kSummitGreen].satRolloff = 0.5f;
    graded.summits[kSummitRed].satRolloff = 1.0f;
    graded.summits[kSummitRed].satRolloffThreshold = 1.0f; // clips instead of bending
    graded.summits[kSummitCyan].enabled = false;
    graded.summits[kSummitYellow].satRolloffThreshold = 0.0f;
    looks.push_back(graded);
    std::mt19937 rng(23);
    for (int i = 0; i < 4; ++i)
        looks.push_back(Vexa::testing::randomTF3DSettings(rng));
    return looks;
}

// Only the summits whose window holds the hue take a step, three at most, in loop order: bit for
// bit the result of applying all six, for every log saturation a colour can have (finite, not
// −0), NaN included.
TEST(TF3DSatRolloff, ThreeStepsGiveTheSixSummitsResultBitForBit)
{
    // Zero, a subnormal, levels around the default thresholds, values just above 1, a negative
    // value, a value near the float maximum, and NaN.
    const float levels[] = {0.0f,  1e-40f, 1e-20f, 1e-3f,  0.1f,    0.3f,  0.5f,    0.55f, 0.7f,
                            0.9f,  0.99f,  0.999f, 1.0f,   1.0001f, 1.2f,  1.7f,    -0.5f, 3e38f,
                            std::numeric_limits<float>::quiet_NaN()};
    const std::vector<float> hues = huesAcrossTheWindows(20000, 300);
    for (const TF3DSettings& look : rolloffLooks())
        for (const float h : hues)
            for (const float l : levels) {
                const float expected = summitBySummit(l, h, look);
                const float got = rolledOffLogSaturationAt(l, h, look);
                ASSERT_TRUE(sameBits(got, expected)) << "hue " << h << " l " << l << ": " << got << " for " << expected;
            }
}

// The same through whole colours, special components included.
TEST(TF3DSatRolloff, ThreeStepsKeepEveryColourBitForBit)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Every combination of these 13 components, 2197 colours, puts zeros of both signs,
    // subnormals, infinities and NaN into every channel.
    const float specials[] = {0.0f,  -0.0f, 1e-40f, -1e-40f, 0.02f, 0.5f, 1.0f, -0.2f, 3e38f, -3e38f,
                              inf,   -inf,  std::numeric_limits<float>::quiet_NaN()};
    std::vector<float3> colours;
    for (float r : specials)
        for (float g : specials)
            for (float b : specials)
                colours.push_back(make_float3(r, g, b));
    // 25 steps give 26 values per axis from -0.1 to 1.1, that is 17576 colours around and just
    // outside the cube.
    const int steps = 24;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j)
            for (int k = 0; k <= steps; ++k)
                colours.push_back(make_float3(1.2f * i / steps - 0.1f, 1.2f * j / steps - 0.1f, 1.2f * k / steps - 0.1f));
    for (const TF3DSettings& look : rolloffLooks())
        for (const float3 c : colours) {
            const Spherical sp = rgbToSpherical(c);
            const float original = logSaturation(sp.s);
            const float l = summitBySummit(original, sp.h, look);
            // The colour is rebuilt at its own hue angle from the rolled log saturation; any
            // negative linear saturation is clamped to 0.
            const float3 rolled = sphericalAtAngleToRgb(sp.n, maxNumber(inverseLogSaturation(l), 0.0f),
                                                        wrapTurnAngle(kTwoPi * sp.h));
            // When l is unchanged the exact input colour is expected, not its round trip; a NaN l
            // never equals original, so it takes the rebuilt colour.
            const float3 expected = select3(l == original, c, rolled);
            const float3 got = switchedOnSaturationRolloff(c, look);
            ASSERT_TRUE(sameBits(got.x, expected.x) && sameBits(got.y, expected.y) && sameBits(got.z, expected.z))
                << "colour " << c.x << " " << c.y << " " << c.z;
        }
}

TEST(TF3DSatRolloff, DefaultsBarelyTouchSaturatedColoursAndLeaveTheRestExactly)
{
    const TF3DSettings s = makeDefaultTF3DSettings();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    float worst = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float4 in = make_float4(u(rng), u(rng), u(rng), 0.25f);
        // Alpha is 0.25 so that any change to the fourth channel would show.
        const float4 out = saturationRolloffPixel(in, s);
        ASSERT_EQ(out.w, 0.25f) << "alpha is kept";
        const float err = std::max({std::fabs(out.x - in.x), std::fabs(out.y - in.y), std::fabs(out.z - in.z)});
        worst = std::max(worst, err);
        ASSERT_LT(err, 4.5e-4f);
        // Every colour whose log saturation is at most 0.3 must come back bit-identical, because
        // it lies below every default threshold.
        if (logSaturation(rgbToSpherical(make_float3(in.x, in.y, in.z)).s) <= 0.3f) {
            ASSERT_EQ(err, 0.0f) << "below every threshold nothing moves";
        }
    }
    EXPECT_GT(worst, 0.0f) << "the default curve is close to, not exactly, the identity";
}

TEST(TF3DSatRolloff, HoldsHighSaturationsOfTheSummitsHue)
{
    TF3DSettings s = makeDefaultTF3DSettings();
    // Only red's roll-off is raised to full; its threshold is left at the default.
    s.summits[kSummitRed].satRolloff = 1.0f;
    const float threshold = s.summits[kSummitRed].satRolloffThreshold;

    const float3 red = saturationRolloff(make_float3(1.0f, 0.05f, 0.05f), s);
    // A saturated red is held about 0.001 above red's threshold, within 1e-3.
    EXPECT_NEAR(logSaturation(rgbToSpherical(red).s), threshold + 0.001f, 1e-3f);

    // Cyan is outside red's window: only the untouched default curve of cyan applies.
    const float3 cyanIn = make_float3(0.05f, 1.0f, 1.0f);
    const float3 cyan = saturationRolloff(cyanIn, s);
    EXPECT_NEAR(cyan.x, cyanIn.x, 5e-4f);

    // With the module switch off, the exact input comes back.
    s.enabled = 0;
    const float3 off = saturationRolloff(make_float3(1.0f, 0.05f, 0.05f), s);
    EXPECT_EQ(off.x, 1.0f);
    EXPECT_EQ(off.y, 0.05f);
}

} // namespace
} // namespace Vexa::tf3d
