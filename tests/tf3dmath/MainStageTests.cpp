#include <cmath>

#include <gtest/gtest.h>

#include "Modules/TF3D/TF3DBleach.h"
#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DHueShift.h"
#include "Modules/TF3D/TF3DLowSaturation.h"

namespace Vexa::tf3d {
namespace {

TEST(TF3DMainStage, LowSaturationActsOnMiddleDarknessAndTwiceAboveOne)
{
    const Spherical mid{0.3f, 0.3f, 0.2f};
    Spherical once = mid, twice = mid, lowered = mid;
    lowSaturation(once, 1.0f);
    lowSaturation(twice, 2.0f);
    lowSaturation(lowered, -1.0f);
    ASSERT_GT(once.s, mid.s);
    ASSERT_GT(once.n, mid.n);
    EXPECT_LT(lowered.s, mid.s);
    EXPECT_LT(lowered.n, mid.n);
    // An amount of 2 applies the same factors a second time.
    EXPECT_NEAR(twice.s, mid.s * (once.s / mid.s) * (once.s / mid.s), 1e-6f);
    EXPECT_NEAR(twice.n, mid.n * (once.n / mid.n) * (once.n / mid.n), 1e-6f);

    // Greys, the darkest and the bright colours are left alone.
    for (const Spherical untouched : {Spherical{0.3f, 0.0f, 0.2f}, Spherical{0.0f, 0.3f, 0.2f}, Spherical{0.9f, 0.3f, 0.2f}}) {
        Spherical out = untouched;
        lowSaturation(out, 1.0f);
        EXPECT_NEAR(out.s, untouched.s, 1e-6f) << untouched.n << " " << untouched.s;
        EXPECT_NEAR(out.n, untouched.n, 1e-6f) << untouched.n << " " << untouched.s;
    }
}

TEST(TF3DMainStage, BleachDesaturatesAndLightensOnlyBrightSaturatedColours)
{
    SummitSettings red = makeDefaultSummitSettings(kSummitRed);
    red.bleach = 1.0f;

    const Spherical bright{0.6f, 0.5f, 0.0f};
    Spherical out = bright;
    bleachSummit(out, red, 1.0f, kSummitRed);
    EXPECT_LT(out.s, bright.s);
    EXPECT_GT(out.n, bright.n);

    // Below the brightness threshold (0.114·√λ) and at the chroma threshold nothing moves.
    for (const Spherical untouched : {Spherical{0.05f, 0.5f, 0.0f}, Spherical{0.6f, 0.018f, 0.0f}}) {
        Spherical same = untouched;
        bleachSummit(same, red, 1.0f, kSummitRed);
        EXPECT_EQ(same.s, untouched.s);
        EXPECT_EQ(same.n, untouched.n);
    }
}

TEST(TF3DMainStage, HueShiftKeepsLuminance)
{
    TF3DSettings s = makeDefaultTF3DSettings();
    s.summits[kSummitRed].deltaHue = 0.16666f;
    const float3 red = make_float3(0.9f, 0.1f, 0.1f);
    // Pure red hue has red's full soft weight, so the hue moves by the whole shift.
    const float3 out = summitHueShift(red, s, 1.0f);
    EXPECT_NEAR(rgbToHexagonal(out).hue, 0.16666f, 1e-5f);
    EXPECT_NEAR(lumaAcesAp1(out), lumaAcesAp1(red), 1e-6f);

    s.summits[kSummitRed].deltaHue = -0.05f;
    EXPECT_NEAR(rgbToHexagonal(summitHueShift(red, s, 1.0f)).hue, 0.95f, 1e-5f) << "wraps below 0";
}

} // namespace
} // namespace Vexa::tf3d
