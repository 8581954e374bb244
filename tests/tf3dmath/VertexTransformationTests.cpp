/*
 * Tests vertexTransformation and summitBrightness on colours in and beyond the cube. Default
 * settings must leave non-negative colours within 1e-5. Greys must stay grey and finite colours
 * must stay finite under random looks. Red's deltaSat must double log saturation until the colour
 * meets the cube edge, and red's brightness must lift only where red is the largest component.
 * Finally, switched-off stages must return the colour exactly.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "Modules/TF3D/TF3DCubeEdge.h"
#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DLogSaturation.h"
#include "Modules/TF3D/TF3DSpherical.h"
#include "Modules/TF3D/TF3DSummitBrightness.h"
#include "Modules/TF3D/TF3DVertexTransformation.h"
#include "RandomSettings.h"

namespace Vexa::tf3d {
namespace {

float maxAbs(float3 c)
{
    return std::max({std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)});
}

TEST(TF3DVertexTransformation, DefaultSettingsChangeNoNonNegativeColour)
{
    const TF3DSettings s = makeDefaultTF3DSettings();
    const float step = 0.04f;
    float worst = 0.0f;
    // Steps of 0.04 over 0 to 2 are accumulated in float, so the last value on each axis depends
    // on rounding.
    for (float r = 0.0f; r <= 2.0f; r += step)
        for (float g = 0.0f; g <= 2.0f; g += step)
            for (float b = 0.0f; b <= 2.0f; b += step) {
                const float3 in = make_float3(r, g, b);
                const float3 out = vertexTransformation(in, s);
                // The error is taken relative to the largest component, with a floor of 1, so
                // colours above 1 get a proportionally wider tolerance.
                const float err = maxAbs(make_float3(out.x - r, out.y - g, out.z - b)) / std::max(1.0f, maxAbs(in));
                worst = std::max(worst, err);
                ASSERT_LT(err, 1e-5f) << r << " " << g << " " << b << " -> " << out.x << " " << out.y << " " << out.z;
            }
    // The worst error is only recorded as a test property; the assertion above is what bounds it.
    RecordProperty("worst_relative_error", std::to_string(worst));
}

TEST(TF3DVertexTransformation, GreysKeepZeroSaturationUnderAnySettings)
{
    std::mt19937 rng(20261212);
    for (int trial = 0; trial < 300; ++trial) {
        const TF3DSettings s = testing::randomTF3DSettings(rng);
        for (float v : {0.0f, 0.01f, 0.18f, 0.414f, 0.75f, 1.0f, 1.6f}) {
            const float3 out = vertexTransformation(make_float3(v, v, v), s);
            const float spread = std::max({out.x, out.y, out.z}) - std::min({out.x, out.y, out.z});
            // The spread between the largest and smallest output component must stay within 1e-5,
            // scaled by the grey level above 1.
            ASSERT_LE(spread, 1e-5f * std::max(1.0f, v)) << "trial " << trial << " grey " << v;
            ASSERT_TRUE(std::isfinite(out.x)) << "trial " << trial << " grey " << v;
        }
    }
}

// Finite colours stay finite, including those far outside the cube (T is evaluated directly on
// highlights whose other components may be strongly negative).
TEST(TF3DVertexTransformation, FiniteColoursGiveFiniteResults)
{
    std::mt19937 rng(99);
    // Components from -1 to 3 reach well outside the cube on both sides.
    std::uniform_real_distribution<float> u(-1.0f, 3.0f);
    const auto finite = [](float3 c) { return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z); };
    const TF3DSettings defaults = makeDefaultTF3DSettings();
    for (int trial = 0; trial < 200; ++trial) {
        const TF3DSettings s = testing::randomTF3DSettings(rng);
        for (int i = 0; i < 100; ++i) {
            const float3 in = make_float3(u(rng), u(rng), u(rng));
            ASSERT_TRUE(finite(vertexTransformation(in, s))) << "trial " << trial << " " << in.x << " " << in.y << " " << in.z;
            ASSERT_TRUE(finite(vertexTransformation(in, defaults))) << in.x << " " << in.y << " " << in.z;
        }
    }
}

// Reds of decreasing saturation at one radius, all at hue 0.
Spherical redAt(float saturation)
{
    // Radius 0.7 and hue 0; only the saturation varies.
    return Spherical{0.7f, saturation, 0.0f};
}

TEST(TF3DVertexTransformation, RedDeltaSatDoublesLogSaturationUpToTheCubeEdge)
{
    TF3DSettings s = makeDefaultTF3DSettings();
    s.summits[kSummitRed].deltaSat = 1.0f;
    // The edge is the linear saturation at which a hue-0 colour meets the cube's boundary.
    const float edge = cubeEdgeAtHue(0.0f).alpha;

    // Unsaturated reds: log saturation doubles.
    for (float sat : {0.01f, 0.05f, 0.1f}) {
        const Spherical out = rgbToSpherical(vertexTransformation(sphericalToRgb(redAt(sat)), s));
        // With deltaSat 1, log saturation doubles for the three low saturations, and the hue stays
        // at 0 within 1e-5.
        EXPECT_NEAR(logSaturation(out.s), 2.0f * logSaturation(sat), 1e-4f) << "s = " << sat;
        EXPECT_NEAR(out.h, 0.0f, 1e-5f);
    }
    // Saturated reds would leave the cube: they are held on its edge.
    for (float sat : {0.4f, 0.7f, edge}) {
        const Spherical in = redAt(sat);
        const float3 rgb = vertexTransformation(sphericalToRgb(in), s);
        const Spherical out = rgbToSpherical(rgb);
        EXPECT_NEAR(out.s, edge, 2e-5f) << "s = " << sat;
        // On the edge, the smaller of green and blue is 0; green and blue also stay equal, which
        // keeps the hue at red.
        EXPECT_NEAR(std::min(rgb.y, rgb.z), 0.0f, 2e-5f) << "s = " << sat;
        EXPECT_NEAR(rgb.y, rgb.z, 2e-5f) << "hue unchanged, s = " << sat;
    }
    // The pure red corner itself stays on the edge, moved along the line from white.
    const float3 red = vertexTransformation(make_float3(1.0f, 0.0f, 0.0f), s);
    EXPECT_NEAR(red.y, 0.0f, 2e-5f);
    EXPECT_NEAR(red.z, 0.0f, 2e-5f);
}

TEST(TF3DVertexTransformation, SummitBrightnessMovesOnlyTheTetrahedraTouchingTheSummit)
{
    TF3DSettings s = makeDefaultTF3DSettings();
    const float d = 0.2f;
    s.summits[kSummitRed].deltaBright = d;
    computeSummitTargets(s);

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-0.2f, 1.5f);
    for (int i = 0; i < 5000; ++i) {
        const float3 v = make_float3(u(rng), u(rng), u(rng));
        // Lifting the red corner adds d times red's excess over the other two components.
        const float lift = d * std::max(0.0f, v.x - std::max(v.y, v.z));
        const float3 out = summitBrightness(v, s);
        ASSERT_NEAR(out.x, v.x + lift, 1e-5f);
        ASSERT_NEAR(out.y, v.y + lift, 1e-5f);
        ASSERT_NEAR(out.z, v.z + lift, 1e-5f);
    }
}

TEST(TF3DVertexTransformation, DisabledStagesReturnTheColourUntouched)
{
    TF3DSettings s = makeDefaultTF3DSettings();
    s.enabled = 0x100; // only the low byte counts
    s.enhanceEnabled = 0;
    s.globalDeltaSat = 0.8f;
    const float3 in = make_float3(0.3f, -0.2f, 1.7f);
    // The input is outside the cube and globalDeltaSat is set, yet every component must come back
    // exactly.
    const float3 out = vertexTransformation(in, s);
    EXPECT_EQ(out.x, in.x);
    EXPECT_EQ(out.y, in.y);
    EXPECT_EQ(out.z, in.z);
}

} // namespace
} // namespace Vexa::tf3d
