/*
 * Checks the enhance stage alone by taking a spherical colour to RGB, transforming it and reading
 * it back in spherical coordinates. The tests cover the lips saturation weight around s = 0.09,
 * the skin and lips hue shifts wrapping across hue 0 or 1, and the greens enhancer pushing hues
 * apart around greensCenter.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DSpherical.h"
#include "Modules/TF3D/TF3DVertexTransformation.h"

namespace Vexa::tf3d {
namespace {

// Only the enhance section acts, so the colour's spherical coordinates show its effect.
TF3DSettings enhanceOnly()
{
    TF3DSettings s = makeDefaultTF3DSettings();
    s.enabled = 0;
    return s;
}

Spherical enhanced(Spherical in, const TF3DSettings& s)
{
    return rgbToSpherical(vertexTransformation(sphericalToRgb(in), s));
}

TEST(TF3DEnhance, LipsSaturationWeightIsFullAt009AndContinuousThroughIt)
{
    TF3DSettings s = enhanceOnly();
    s.lipsSat = 1.0f; // at pure red the output saturation is s·(1 + weight)
    // Output saturation over input, minus one, recovers the weight: at s 0.09 with weight 1 the
    // output is 0.18, and 0.18 / 0.09 − 1 = 1.
    const auto weightAt = [&](float sat) { return enhanced({0.5f, sat, 0.0f}, s).s / sat - 1.0f; };

    EXPECT_NEAR(weightAt(0.09f), 1.0f, 1e-4f);
    EXPECT_NEAR(weightAt(0.108f), 0.5f, 0.03f);
    EXPECT_LT(weightAt(0.2f), 0.05f);
    EXPECT_LT(weightAt(0.001f), 0.01f);
    // At zero saturation weightAt would divide 0 by 0, so grey is checked on s directly.
    EXPECT_EQ(enhanced({0.5f, 0.0f, 0.0f}, s).s, 0.0f);

    float previous = weightAt(0.085f);
    // Steps of 0.0001 through the 0.09 peak: any change above 0.01 between neighbours counts as a
    // jump.
    for (float sat = 0.0851f; sat <= 0.095f; sat += 0.0001f) {
        const float w = weightAt(sat);
        ASSERT_NEAR(w, previous, 0.01f) << "jump at s = " << sat;
        previous = w;
    }
}

TEST(TF3DEnhance, SkinHueShiftContinuesPastZeroAtTheMagentaEnd)
{
    const Spherical orange{0.6f, 0.1f, 0.005f};
    TF3DSettings s = enhanceOnly();

    s.skinHue = 0.0833f;
    const float up = enhanced(orange, s).h - orange.h;
    // up must exceed orange.h (0.005) so that the equal negative shift carries the hue below 0
    // rather than ending at it.
    ASSERT_GT(up, orange.h) << "the shift must be large enough to cross 0 the other way";

    s.skinHue = -0.0833f;
    const Spherical down = enhanced(orange, s);
    EXPECT_GT(down.h, 0.9f) << "the hue wraps instead of stopping at red";
    // The downward shift has the same size as the upward one, so the hue wraps to 1 + 0.005 − up;
    // with up = 0.08 that is 0.925.
    EXPECT_NEAR(down.h, 1.0f + orange.h - up, 2e-5f);
    EXPECT_NEAR(down.s, orange.s, 2e-5f);
    EXPECT_NEAR(down.n, orange.n, 2e-5f);
}

TEST(TF3DEnhance, GreensMoveApartAroundTheCentre)
{
    TF3DSettings s = enhanceOnly();
    s.greensEnhancer = 0.05f;
    const float c = s.greensCenter;
    const auto hueOut = [&](float h) { return enhanced({0.6f, 0.4f, h}, s).h; };

    EXPECT_NEAR(hueOut(c - 0.08f), c - 0.08f - 0.05f, 2e-5f) << "yellow-green centre moves fully toward yellow";
    EXPECT_NEAR(hueOut(c + 0.08f), c + 0.08f + 0.05f, 2e-5f) << "cyan-green centre moves fully toward cyan";
    EXPECT_NEAR(hueOut(0.6666f), 0.6666f, 2e-5f) << "blues are outside both windows";
}

TEST(TF3DEnhance, LipsHueShiftNearTheTopOfTheCircleKeepsSkinWeightsBounded)
{
    // A lip red just under hue 1 shifted past it must weigh the skin window by its true
    // distance, not by a negative one.
    TF3DSettings s = enhanceOnly();
    s.lipsHue = 0.1f;
    s.skinSat = 1.0f;
    const Spherical in{0.6f, 0.09f, 0.999f};
    const Spherical out = enhanced(in, s);
    EXPECT_GE(out.h, 0.0f);
    EXPECT_LT(out.h, 0.2f);
    EXPECT_LE(out.s, 2.0f * in.s + 1e-5f) << "skin saturation can at most double";
}

} // namespace
} // namespace Vexa::tf3d
