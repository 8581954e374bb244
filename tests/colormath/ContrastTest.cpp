// Contrast module: rolloff mapping, exposure and flare, the tone curve and its blends.

#include "Modules/Contrast/ContrastMath.h"
#include "Modules/Contrast/ContrastRolloff.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vexa {
namespace {

// The block as the module's defaults build it.
ContrastSettings defaults()
{
    ContrastSettings s{};
    s.contrast_enabled = true;
    s.contrast_contrast = 1.0f;
    s.contrast_shoulderRolloff = contrastRolloffFromParam(0.0);
    s.contrast_whiteOffset = 1.0f;
    s.contrast_toeRolloff = contrastRolloffFromParam(0.0);
    s.contrast_blackOffset = 1.0f;
    s.contrast_midPush = 0.0f;
    s.contrast_midPushComp = 1.0f;
    s.contrast_flare = 0.0f;
    s.contrast_exposure = 0.0f;
    s.contrast_lumaBlend = 0.0f;
    s.contrast_blend = 1.0f;
    return s;
}

float curveOnGrey(float v, const ContrastSettings& s)
{
    return contrastPixel(make_float3(v, v, v), s).x;
}

TEST(ContrastRolloff, MapsTheParameterRangeToExponents)
{
    EXPECT_FLOAT_EQ(contrastRolloffFromParam(-1.0), 0.25f);
    EXPECT_NEAR(contrastRolloffFromParam(0.0), 0.99375f, 1e-5f);
    EXPECT_FLOAT_EQ(contrastRolloffFromParam(1.0), 30.0f);
}

TEST(ContrastCurve, DefaultsAreCloseToTheIdentity)
{
    struct Case {
        float in, out, tolerance;
    };
    const Case cases[] = {
        {0.414f, 0.414f, 1e-6f}, {1.001f, 1.0f, 1e-5f},       {0.7f, 0.69976f, 1e-5f},
        {0.1f, 0.10029f, 1e-5f}, {0.0f, 0.0005f, 1e-5f},      {-0.02f, -0.0185f, 5e-5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(curveOnGrey(c.in, defaults()), c.out, c.tolerance) << "input " << c.in;
}

// With C = 1 the white reference P + D lands on W and the black reference P - D on 2P - B
// (before mid push and soft clip) for any rolloff; large inputs approach P + D / kW.
TEST(ContrastCurve, OffsetsPlaceTheReferencePoints)
{
    for (double rolloff : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
        for (float offset : {0.5f, 0.8f, 1.0f}) {
            ContrastSettings s = defaults();
            s.contrast_shoulderRolloff = s.contrast_toeRolloff = contrastRolloffFromParam(rolloff);
            s.contrast_whiteOffset = s.contrast_blackOffset = offset;
            const ContrastCurve curve = makeContrastCurve(s);
            EXPECT_NEAR(contrastCurveValue(kContrastPivot + kContrastSpan, curve), offset, 2e-5f)
                << "rolloff " << rolloff << " white " << offset;
            EXPECT_NEAR(contrastCurveValue(kContrastPivot - kContrastSpan, curve), 2 * kContrastPivot - offset, 2e-5f)
                << "rolloff " << rolloff << " black " << offset;
        }
    }
    ContrastSettings s = defaults();
    s.contrast_whiteOffset = 0.8f;
    s.contrast_contrast = 2.0f;
    const ContrastCurve curve = makeContrastCurve(s);
    EXPECT_NEAR(contrastCurveValue(1e4f, curve), kContrastPivot + kContrastSpan / curve.shoulderK, 1e-3f);
}

TEST(ContrastCurve, OffsetsAboveOneExpandInsteadOfCompressing)
{
    ContrastSettings s = defaults();
    s.contrast_whiteOffset = s.contrast_blackOffset = 1.2f;
    EXPECT_GT(curveOnGrey(1.001f, s), 1.001f);
    EXPECT_LT(curveOnGrey(0.0f, s), curveOnGrey(0.0f, defaults()));
}

TEST(ContrastCurve, MidPushWithAndWithoutCompensation)
{
    ContrastSettings s = defaults();
    EXPECT_NEAR(curveOnGrey(0.414f, s), 0.414f, 1e-6f);
    s.contrast_midPush = 0.1f;
    s.contrast_midPushComp = 0.0f;
    EXPECT_NEAR(curveOnGrey(0.414f, s), 0.514f, 1e-6f);
    s.contrast_midPushComp = 1.0f;
    EXPECT_NEAR(curveOnGrey(0.414f, s), 0.514f - 0.1f * std::exp(-40.0f * 0.056f * 0.056f), 1e-6f);
    EXPECT_NEAR(curveOnGrey(0.414f, s), 0.4258f, 1e-4f);
}

// Blend 1.5 is a full pass followed by a half pass on its result, i.e. halfway between one
// and two full passes.
// One side of the curve in double precision, straight from its definition, for the shape
// constant k the curve holds (a single-precision value by design). Double holds z^S for every
// z single precision can reach at S = 30 up to about 1e10; beyond, the same q is taken in the
// form z·(1 + z^-S)^(1/S).
double sideInDouble(double d, double k, double rolloff, bool expand)
{
    const double z = d * k / kContrastSpan;
    const double q = z > 1.0 ? z * std::pow(1.0 + std::pow(z, -rolloff), 1.0 / rolloff)
                             : std::pow(1.0 + std::pow(z, rolloff), 1.0 / rolloff);
    return expand ? d * q : d / q;
}

double curveInDouble(double v, const ContrastSettings& s, const ContrastCurve& curve)
{
    const double d = (v - kContrastPivot) * s.contrast_contrast;
    return v > kContrastPivot
               ? kContrastPivot + sideInDouble(d, curve.shoulderK, s.contrast_shoulderRolloff, s.contrast_whiteOffset > 1.0f)
               : kContrastPivot - sideInDouble(-d, curve.toeK, s.contrast_toeRolloff, s.contrast_blackOffset > 1.0f);
}

// The steepest roll-off used to overflow z^S in single precision once z passed about 19: bright
// values collapsed to mid grey (compressing) or became infinite (expanding).
TEST(ContrastCurve, ExtremeControlsFollowTheCurveInDoublePrecision)
{
    struct Control {
        const char* name;
        float ContrastSettings::*field;
        float low, high;
    };
    const Control controls[] = {
        {"contrast", &ContrastSettings::contrast_contrast, 0.7f, 2.5f},
        {"white offset", &ContrastSettings::contrast_whiteOffset, 0.5f, 1.5f},
        {"black offset", &ContrastSettings::contrast_blackOffset, 0.5f, 1.5f},
        {"shoulder rolloff", &ContrastSettings::contrast_shoulderRolloff, 0.25f, 30.0f},
        {"toe rolloff", &ContrastSettings::contrast_toeRolloff, 0.25f, 30.0f},
    };
    const float inputs[] = {-3e38f, -1e20f, -1e6f, -50.0f, -2.0f, -0.173f, 0.0f,  0.3f, 0.414f,
                            0.6f,   1.001f, 1.076f, 2.0f,  19.0f, 60.0f,   1e4f, 1e12f, 3e38f};
    for (const Control& control : controls) {
        for (const float value : {control.low, control.high}) {
            // Each extreme with the other controls at their extremes too (the steepest shoulder
            // and toe, and both offset forms), where the overflow showed.
            for (const float others : {0.0f, 1.0f}) {
                ContrastSettings s = defaults();
                s.contrast_midPush = 0.0f;
                if (others > 0.0f) {
                    s.contrast_contrast = 2.5f;
                    s.contrast_shoulderRolloff = s.contrast_toeRolloff = 30.0f;
                    s.contrast_whiteOffset = s.contrast_blackOffset = 1.5f;
                }
                s.*control.field = value;
                const ContrastCurve curve = makeContrastCurve(s);
                for (const float v : inputs) {
                    const double expected = curveInDouble(v, s, curve);
                    const float got = contrastCurveValue(v, curve);
                    if (std::isinf(expected) || std::fabs(expected) > 3.4e38) {
                        EXPECT_TRUE(std::isinf(got) || std::fabs(got) > 1e38f)
                            << control.name << " " << value << " input " << v << ": " << got;
                        continue;
                    }
                    // Single-precision powers (through exp2 and log2), raised to 1/S up to 4.
                    EXPECT_NEAR(got, expected, 2e-5 + 2e-5 * std::fabs(expected))
                        << control.name << " " << value << (others > 0.0f ? " (others extreme)" : "") << " input " << v;
                }
            }
        }
    }
    // The reported case: white offset 0.5 at the steepest shoulder approaches 0.5.
    ContrastSettings s = defaults();
    s.contrast_whiteOffset = 0.5f;
    s.contrast_shoulderRolloff = 30.0f;
    const ContrastCurve curve = makeContrastCurve(s);
    EXPECT_NEAR(contrastCurveValue(1.076f, curve), 0.5f, 1e-3f);
    EXPECT_NEAR(contrastCurveValue(1e30f, curve), kContrastPivot + kContrastSpan / curve.shoulderK, 1e-6f);
    EXPECT_NEAR(contrastCurveValue(1e30f, curve), 0.5f, 1e-6f);
}

TEST(ContrastCurve, BlendAboveOneAppliesASecondPass)
{
    ContrastSettings s = defaults();
    s.contrast_contrast = 1.6f;
    s.contrast_lumaBlend = 0.4f;
    const float3 in = make_float3(0.62f, 0.35f, 0.2f);
    const float3 once = contrastPixel(in, s);
    const float3 twice = contrastPixel(once, s);
    ASSERT_GT(std::fabs(once.x - in.x), 1e-3f);

    s.contrast_blend = 0.0f;
    const float3 none = contrastPixel(in, s);
    EXPECT_EQ(none.x, in.x);
    EXPECT_EQ(none.y, in.y);
    EXPECT_EQ(none.z, in.z);

    s.contrast_blend = 2.0f;
    const float3 two = contrastPixel(in, s);
    EXPECT_NEAR(two.x, twice.x, 1e-6f);
    EXPECT_NEAR(two.y, twice.y, 1e-6f);
    EXPECT_NEAR(two.z, twice.z, 1e-6f);

    s.contrast_blend = 1.5f;
    const float3 oneAndHalf = contrastPixel(in, s);
    EXPECT_NEAR(oneAndHalf.x, (once.x + twice.x) / 2, 1e-6f);
    EXPECT_NEAR(oneAndHalf.y, (once.y + twice.y) / 2, 1e-6f);
    EXPECT_NEAR(oneAndHalf.z, (once.z + twice.z) / 2, 1e-6f);
}

TEST(ContrastCurve, BlackSoftClipNeverGoesBelowItsDepth)
{
    EXPECT_NEAR(curveOnGrey(-1.0f, defaults()), -0.05f, 1e-6f);
    ContrastSettings steep = defaults();
    steep.contrast_contrast = 2.5f;
    steep.contrast_blackOffset = 1.5f;
    for (float v = -20.0f; v <= 1.0f; v += 0.05f) {
        EXPECT_GE(blackSoftClip(v), -0.05f) << v;
        // The pass ends with c + w (v' - c), which rounds at the scale of the input c.
        const float rounding = 2.0f * std::fabs(v) * 1.2e-7f;
        EXPECT_GE(curveOnGrey(v, defaults()), -0.05f - rounding) << v;
        EXPECT_GE(curveOnGrey(v, steep), -0.05f - rounding) << v;
    }
    EXPECT_EQ(blackSoftClip(0.0f), 0.0f);
    EXPECT_EQ(blackSoftClip(0.3f), 0.3f);
}

// Chroma pair (x, y) of a pixel, as the luma blend defines it.
float2 chromaOf(float3 v)
{
    const LumaChroma lc = lumaChromaOf(v);
    return make_float2(lc.x, lc.y);
}

TEST(ContrastCurve, FullLumaBlendKeepsTheChromaPair)
{
    ContrastSettings s = defaults();
    s.contrast_contrast = 1.8f;
    const float3 grey = make_float3(0.3f, 0.3f, 0.3f);
    const float3 greyCurve = contrastPixel(grey, s);
    s.contrast_lumaBlend = 1.0f;
    const float3 greyBlend = contrastPixel(grey, s);
    EXPECT_NEAR(greyBlend.x, greyCurve.x, 1e-6f);
    EXPECT_NEAR(greyBlend.z, greyCurve.z, 1e-6f);

    // The reconstruction weights are 1.333, 0.666 and 1.154 rather than 4/3, 2/3 and 2/sqrt(3),
    // so the pair is kept to about 0.07 %.
    const float3 saturated = make_float3(0.7f, 0.45f, 0.3f);
    const float2 before = chromaOf(saturated);
    const float2 after = chromaOf(contrastPixel(saturated, s));
    EXPECT_NEAR(after.x, before.x, 7e-4f * std::fabs(before.x) + 1e-6f);
    EXPECT_NEAR(after.y, before.y, 7e-4f * std::fabs(before.y) + 1e-6f);
}

TEST(ContrastCurve, DisabledModuleLeavesThePixel)
{
    ContrastSettings s = defaults();
    s.contrast_contrast = 2.0f;
    s.contrast_enabled = false;
    const float3 out = contrastPixel(make_float3(0.9f, -0.3f, 0.1f), s);
    EXPECT_EQ(out.x, 0.9f);
    EXPECT_EQ(out.y, -0.3f);
    EXPECT_EQ(out.z, 0.1f);
}

TEST(ExposureFlare, WorksInLinearLight)
{
    // One stop above the linear segment of ACEScct is a step of 1/17.52.
    EXPECT_NEAR(exposureFlare(0.5f, 1.0f, 0.0f), 0.5f + 1.0f / 17.52f, 1e-6f);
    EXPECT_NEAR(exposureFlare(0.3f, -2.0f, 0.0f), 0.3f - 2.0f / 17.52f, 1e-6f);
    // Flare 1 adds a hundredth of linear light.
    EXPECT_NEAR(acescctToLinear(exposureFlare(0.414f, 0.0f, 1.0f)) - acescctToLinear(0.414f), 0.01f, 1e-6f);
    // The stage is not clamped: negative flare can push below working zero.
    EXPECT_LT(exposureFlare(0.01f, 0.0f, -2.0f), 0.0f);
    // The brightest working value decodes to the largest float: two stops more stay there, as
    // the decode's cap would have it, instead of overflowing to infinity.
    const float brightest = 7.86073f;
    EXPECT_NEAR(exposureFlare(brightest, 2.0f, 0.0f), brightest, 1e-4f);
    EXPECT_NEAR(exposureFlare(brightest, 2.0f, 2.0f), brightest, 1e-4f);

    ContrastSettings s = defaults();
    EXPECT_FALSE(contrastPreStageActive(s));
    s.contrast_flare = 0.5f;
    EXPECT_TRUE(contrastPreStageActive(s));
    s.contrast_enabled = false;
    EXPECT_FALSE(contrastPreStageActive(s));

    const float4 p = preStagePixel(make_float4(0.5f, 0.5f, 0.5f, 0.3f), defaults());
    EXPECT_NEAR(p.x, 0.5f, 1e-6f);
    EXPECT_EQ(p.w, 0.3f);
}

} // namespace
} // namespace Vexa
