/*
 * Tests the conversion between RGB and the spherical form (n, s, h, with hue h in turns) against
 * known colours. It checks the round trip back to RGB and that hue stays below one turn just short
 * of red. It checks logSaturation against its inverse across both breaks and at those breaks.
 * Finally it checks that remainderOfTurns returns exactly what std::fmod by kTwoPi returns.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "Modules/TF3D/TF3DLogSaturation.h"
#include "Modules/TF3D/TF3DSpherical.h"

namespace Vexa::tf3d {
namespace {

TEST(TF3DSpherical, KnownColours)
{
    struct Case {
        const char* name;
        float3 rgb;
        float n, s, h;
    };
    // Red starts the hue circle at 0, and each primary and secondary follows a sixth of a turn
    // later. Secondaries have √2 times a primary's n. Greys have s and h of 0, and their n scales
    // with the level, so grey 3.5 has 3.5 times white's n.
    const Case cases[] = {
        {"white", {1, 1, 1}, 0.99766f, 0.0f, 0.0f},
        {"black", {0, 0, 0}, 0.0f, 0.0f, 0.0f},
        {"red", {1, 0, 0}, 0.576f, 0.99926f, 0.0f},
        {"yellow", {1, 1, 0}, 0.576f * std::sqrt(2.0f), 1.046f * 0.6154797f, 1.0f / 6.0f},
        {"green", {0, 1, 0}, 0.576f, 0.99926f, 2.0f / 6.0f},
        {"cyan", {0, 1, 1}, 0.576f * std::sqrt(2.0f), 1.046f * 0.6154797f, 3.0f / 6.0f},
        {"blue", {0, 0, 1}, 0.576f, 0.99926f, 4.0f / 6.0f},
        {"magenta", {1, 0, 1}, 0.576f * std::sqrt(2.0f), 1.046f * 0.6154797f, 5.0f / 6.0f},
        {"bright grey", {3.5f, 3.5f, 3.5f}, 3.5f * 0.99766f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const Spherical sp = rgbToSpherical(c.rgb);
        EXPECT_NEAR(sp.n, c.n, 2e-5f) << c.name;
        EXPECT_NEAR(sp.s, c.s, 2e-5f) << c.name;
        EXPECT_NEAR(sp.h, c.h, 2e-6f) << c.name;
    }
}

TEST(TF3DSpherical, RoundTripReturnsTheColour)
{
    // Steps of 0.125 are exact in float, so each axis takes exactly the 21 values from -0.5 to
    // 2.0, 9261 colours in all.
    for (float r = -0.5f; r <= 2.0f; r += 0.125f)
        for (float g = -0.5f; g <= 2.0f; g += 0.125f)
            for (float b = -0.5f; b <= 2.0f; b += 0.125f) {
                const float3 back = sphericalToRgb(rgbToSpherical(make_float3(r, g, b)));
                // The tolerance is 2e-6 relative to the largest component's magnitude, and never
                // less than 2e-6 absolute.
                const float tol = 2e-6f * std::fmax(1.0f, std::fmax(std::fabs(r), std::fmax(std::fabs(g), std::fabs(b))));
                ASSERT_NEAR(back.x, r, tol) << r << " " << g << " " << b;
                ASSERT_NEAR(back.y, g, tol) << r << " " << g << " " << b;
                ASSERT_NEAR(back.z, b, tol) << r << " " << g << " " << b;
            }
}

TEST(TF3DSpherical, HueStaysBelowOneForDirectionsJustUnderRed)
{
    // A tiny positive blue puts the hue a hair short of a full turn; it must not round up to 1.
    const Spherical sp = rgbToSpherical(make_float3(1.0f, 0.0f, 1e-7f));
    EXPECT_GE(sp.h, 0.0f);
    EXPECT_LT(sp.h, 1.0f);
}

TEST(TF3DLogSaturation, InverseUndoesTheCurveAcrossBothBreaks)
{
    // s runs from -0.5 to 3.3 in steps of 1e-4, crossing both breaks, with a tolerance relative to
    // |s|.
    for (float s = -0.5f; s <= 3.3f; s += 0.0001f) {
        const float back = inverseLogSaturation(logSaturation(s));
        ASSERT_NEAR(back, s, 2e-6f * std::fmax(1.0f, std::fabs(s))) << "s = " << s;
    }
}

TEST(TF3DLogSaturation, BothDirectionsAreContinuousAtTheUpperBreak)
{
    const float eps = 1e-6f;
    EXPECT_NEAR(logSaturation(kLogSatUpperBreak - eps), logSaturation(kLogSatUpperBreak + eps), 1e-6f);
    EXPECT_NEAR(logSaturation(kLogSatUpperBreak), kLogSatUpperBreakLog, 1e-6f);
    EXPECT_NEAR(inverseLogSaturation(kLogSatUpperBreakLog - eps), inverseLogSaturation(kLogSatUpperBreakLog + eps), 1e-5f);
    EXPECT_NEAR(inverseLogSaturation(kLogSatUpperBreakLog), kLogSatUpperBreak, 2e-6f);
    // Lower break: value and slope meet at 0.
    EXPECT_NEAR(logSaturation(-1e-4f) / -1e-4f, kLogSatLowerSlope, 1e-6f);
    EXPECT_NEAR(logSaturation(1e-4f) / 1e-4f, kLogSatLowerSlope, 0.01f); // the curve bends by 0.1% over 1e-4
}

// The remainder is exact, so the shortcut must give fmodf's float bit for bit: swept over the
// floats of both signs up to six turns (every 389th bit pattern, and every float next to one and
// two turns), plus zeros, infinities and NaN.
TEST(TF3DScalar, RemainderOfTurnsIsTheLibraryRemainderBitForBit)
{
    const auto bitsOf = [](float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof v);
        return bits;
    };
    int checked = 0, differing = 0;
    // Only the first mismatch is reported through ADD_FAILURE; later ones are just counted into
    // differing.
    const auto check = [&](float x) {
        const float expected = std::fmod(x, kTwoPi);
        const float actual = remainderOfTurns(x);
        ++checked;
        // NaN results are compared only by being NaN, because their bits may differ.
        const bool same = std::isnan(expected) ? std::isnan(actual) : bitsOf(actual) == bitsOf(expected);
        if (!same && differing++ == 0)
            ADD_FAILURE() << "x = " << x << ": " << actual << " instead of " << expected;
    };
    const std::uint32_t sixTurns = bitsOf(6.0f * kTwoPi);
    // For positive floats, bit patterns increase with value, so stepping the pattern by 389 from 0
    // to six turns samples subnormals and every exponent up to six turns; each sample is checked
    // with both signs.
    for (std::uint32_t bits = 0; bits <= sixTurns; bits += 389)
        for (const float sign : {1.0f, -1.0f}) {
            float x = 0.0f;
            std::memcpy(&x, &bits, sizeof x);
            check(sign * x);
        }
    for (const float turns : {kTwoPi, 2.0f * kTwoPi})
        for (std::uint32_t bits = bitsOf(turns) - 64; bits <= bitsOf(turns) + 64; ++bits)
            for (const float sign : {1.0f, -1.0f}) {
                float x = 0.0f;
                std::memcpy(&x, &bits, sizeof x);
                check(sign * x);
            }
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Zeros of both signs, infinities, NaN and two large magnitudes far beyond six turns.
    for (const float x : {0.0f, -0.0f, kInf, -kInf, std::numeric_limits<float>::quiet_NaN(), 1e30f, -3e9f})
        check(x);
    EXPECT_EQ(differing, 0) << "of " << checked;
}

} // namespace
} // namespace Vexa::tf3d
