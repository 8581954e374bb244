/*
 * Checks the per-pixel effects maths directly. A full bleach moves neutrals along the grey axis
 * and keeps them neutral. Zero strength or zero blend leaves colours alone, and half blend lands
 * halfway. Bleach pulls colours towards grey in both ranges, but not past the angle limit, and
 * chroma emphasis bleaches saturated highlights harder. The distance from grey is read as the s
 * component of rgbToSpherical.
 */
#include "Modules/Effects/EffectsMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace effects_test {
namespace {

using Vexa::EffectsSettings;

// Full bleach, both ranges at full strength, no chroma emphasis, fully blended.
EffectsSettings fullBleach()
{
    EffectsSettings fx = Vexa::effectsStartSettings();
    fx.effects_enabled = true;
    fx.effects_bleachBypass = 1.0f;
    fx.effects_bleachHighlights = 1.0f;
    fx.effects_bleachShadows = 1.0f;
    fx.effects_bleachChroma = 0.0f;
    return fx;
}

// Alpha 0.5 rather than 1, so the checks can see that alpha passes through untouched.
float4 grey(float v) { return make_float4(v, v, v, 0.5f); }

float angleFromGrey(float4 c)
{
    return Vexa::tf3d::rgbToSpherical(make_float3(c.x, c.y, c.z)).s;
}

TEST(EffectsMath, FullBleachMovesNeutralsAlongTheGreyAxis)
{
    struct Case {
        float in;
        float out;
    };
    // Shadows darken (mid grey lies just below the split and takes the shadow side), highlights
    // brighten; black stays black.
    const Case cases[] = {{0.0f, 0.0f}, {0.1f, 0.0722f}, {0.414f, 0.4131f}, {0.7f, 0.9428f}, {1.0f, 1.2368f}};
    for (const Case& c : cases) {
        const float4 out = Vexa::effects::effectsPixel(grey(c.in), fullBleach());
        EXPECT_NEAR(out.x, c.out, 1e-4f) << c.in;
        // Equal output channels mean a neutral input stays on the grey axis.
        EXPECT_NEAR(out.y, out.x, 1e-6f) << c.in;
        EXPECT_NEAR(out.z, out.x, 1e-6f) << c.in;
        EXPECT_EQ(out.w, 0.5f);
    }
}

TEST(EffectsMath, NoStrengthOrNoBlendLeavesColoursAlone)
{
    const float4 colours[] = {make_float4(0.8f, 0.3f, 0.1f, 1), make_float4(0.05f, 0.2f, 0.6f, 0.3f),
                              make_float4(1.3f, 1.1f, 0.9f, 1), make_float4(0.2f, 0.21f, 0.19f, 1),
                              make_float4(0.9f, 0.0f, 0.0f, 1)};
    EffectsSettings noStrength = fullBleach();
    noStrength.effects_bleachBypass = 0.0f;
    // Chroma emphasis at 0.7 with zero strength must still change nothing, so the emphasis only
    // scales a bleach that is already there.
    noStrength.effects_bleachChroma = 0.7f;
    EffectsSettings noBlend = fullBleach();
    noBlend.effects_globalBlend = 0.0f;
    for (const float4& c : colours) {
        for (const EffectsSettings& fx : {noStrength, noBlend}) {
            const float4 out = Vexa::effects::effectsPixel(c, fx);
            EXPECT_NEAR(out.x, c.x, 2e-6f);
            EXPECT_NEAR(out.y, c.y, 2e-6f);
            EXPECT_NEAR(out.z, c.z, 2e-6f);
            EXPECT_EQ(out.w, c.w);
        }
    }
    // Chroma below a millionth of the brightest channel is no chroma at all.
    const float4 almostGrey = make_float4(0.5f, 0.5f, 0.5f + 1e-7f, 1);
    // Channels are compared exactly, so the tiny blue excess must be dropped rather than passed
    // through.
    const float4 out = Vexa::effects::effectsPixel(almostGrey, noStrength);
    EXPECT_EQ(out.x, out.y);
    EXPECT_EQ(out.y, out.z);
}

TEST(EffectsMath, HalfBlendGoesHalfWay)
{
    const float4 c = make_float4(0.9f, 0.6f, 0.3f, 1);
    EffectsSettings half = fullBleach();
    half.effects_globalBlend = 0.5f;
    const float4 full = Vexa::effects::effectsPixel(c, fullBleach());
    const float4 out = Vexa::effects::effectsPixel(c, half);
    // The blend is linear: out = c + 0.5 * (full − c), the midpoint of the input and the fully
    // bleached result.
    EXPECT_NEAR(out.x, (c.x + full.x) / 2, 1e-6f);
    EXPECT_NEAR(out.y, (c.y + full.y) / 2, 1e-6f);
    EXPECT_NEAR(out.z, (c.z + full.z) / 2, 1e-6f);
}

TEST(EffectsMath, BleachDesaturatesBothRangesButNotBeyondTheAngleLimit)
{
    const float4 highlight = make_float4(1.0f, 0.8f, 0.7f, 1);
    const float4 shadow = make_float4(0.2f, 0.1f, 0.08f, 1);
    for (const float4& c : {highlight, shadow})
        EXPECT_LT(angleFromGrey(Vexa::effects::effectsPixel(c, fullBleach())), angleFromGrey(c));

    // A pure red sits at a scaled angle of about 1: move past it and the angle is kept.
    const float4 saturated = make_float4(0.9f, -0.05f, -0.05f, 1);
    ASSERT_GT(angleFromGrey(saturated), 1.0f);
    EXPECT_NEAR(angleFromGrey(Vexa::effects::effectsPixel(saturated, fullBleach())), angleFromGrey(saturated), 1e-5f);
}

TEST(EffectsMath, ChromaEmphasisBleachesSaturatedHighlightsHarder)
{
    EffectsSettings chroma = fullBleach();
    chroma.effects_bleachBypass = 0.5f;
    // plain is copied before chroma is set to 1, so the two looks differ only in chroma emphasis,
    // both at half bleach.
    EffectsSettings plain = chroma;
    chroma.effects_bleachChroma = 1.0f;
    const float4 c = make_float4(0.95f, 0.55f, 0.45f, 1);
    EXPECT_LT(angleFromGrey(Vexa::effects::effectsPixel(c, chroma)),
              angleFromGrey(Vexa::effects::effectsPixel(c, plain)));
}

} // namespace
} // namespace effects_test
