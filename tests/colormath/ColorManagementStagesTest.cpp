// Entry and exit stages around the look pipeline, and the LUT-export lattice conversion.

#include "Modules/ColorManagement/ColorManagementMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Vexa {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

ColorManagementSettings cms(int32_t choice, bool rgc = false)
{
    return ColorManagementSettings{choice, rgc};
}

void expectNear(float4 actual, float4 expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

TEST(EntryStage, WorkingEncodingInputIsOnlyClamped)
{
    const float4 out = entryStagePixel(make_float4(-0.2f, kNaN, 1.7f, 0.25f), cms(kCmsAcescctAp1), false);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 1.7f);
    EXPECT_EQ(out.w, 0.25f);
    // Above the code of the largest float there is no light to encode.
    const float4 beyond = entryStagePixel(make_float4(1e30f, std::numeric_limits<float>::infinity(), 7.8f, 1.0f),
                                          cms(kCmsAcescctAp1), false);
    EXPECT_EQ(beyond.x, kWorkingCodeMax);
    EXPECT_EQ(beyond.y, kWorkingCodeMax);
    EXPECT_EQ(beyond.z, 7.8f);
    EXPECT_TRUE(std::isfinite(acescctToLinear(kWorkingCodeMax)));
}

TEST(EntryStage, NaNComponentOfACameraSourceEntersAsZero)
{
    for (int32_t choice = kCmsAcescctAp1; choice < kCmsChoiceCount; ++choice) {
        const float4 out = entryStagePixel(make_float4(kNaN, kNaN, kNaN, 1.0f), cms(choice, true), false);
        EXPECT_EQ(out.x, 0.0f) << choice;
        EXPECT_EQ(out.y, 0.0f) << choice;
        EXPECT_EQ(out.z, 0.0f) << choice;
    }
}

TEST(EntryStage, LutExportLatticeIsClampedButNotDecoded)
{
    const float4 out = entryStagePixel(make_float4(0.05f, -0.1f, 0.9f, 1.0f), cms(kCmsArriLogC3Awg3, true), true);
    expectNear(out, make_float4(0.05f, 0.0f, 0.9f, 1.0f), 0.0f);
}

// Working values of the compressed triples from the ACES reference gamut compression.
TEST(EntryStage, GamutCompressionWithoutCameraMatrixForAcescctInput)
{
    const float3 red = linearToAcescct(make_float3(1.0f, 0.0f, 0.0f));
    expectNear(entryStagePixel(make_float4(red.x, red.y, red.z, 1.0f), cms(kCmsAcescctAp1, true), false),
               make_float4(0.55479f, 0.33162f, 0.30117f, 1.0f), 2e-5f);

    const float3 outside = linearToAcescct(make_float3(1.0f, -0.5f, 0.2f));
    expectNear(entryStagePixel(make_float4(outside.x, outside.y, outside.z, 1.0f), cms(kCmsAcescctAp1, true), false),
               make_float4(0.55479f, 0.0f, 0.42226f, 1.0f), 2e-5f);

    const float grey = linearToAcescct(0.5f);
    expectNear(entryStagePixel(make_float4(grey, grey, grey, 1.0f), cms(kCmsAcescctAp1, true), false),
               make_float4(grey, grey, grey, 1.0f), 1e-6f);
}

// Linear values below about -0.0069 give negative working values, which the entry clamps.
TEST(EntryAndExit, LogC3CodeValuesBelowWorkingZeroComeBackFromZero)
{
    const ColorManagementSettings logC3 = cms(kCmsArriLogC3Awg3);
    const float4 darkIn = make_float4(0.05f, 0.05f, 0.05f, 1.0f);
    const float4 dark = entryStagePixel(darkIn, logC3, false);
    expectNear(dark, make_float4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
    expectNear(exitStagePixel(dark, darkIn, logC3, false), make_float4(0.0557f, 0.0557f, 0.0557f, 1.0f), 1e-4f);

    const float4 mid = make_float4(0.15f, 0.15f, 0.15f, 1.0f);
    expectNear(exitStagePixel(entryStagePixel(mid, logC3, false), mid, logC3, false), mid, 1e-5f);
}

// With the look off every choice carries code values in and out unchanged, as long as the
// colour lies inside AP1 (outside it the entry clamp acts).
TEST(EntryAndExit, EveryChoiceRoundTripsCodeValues)
{
    const float4 pixels[] = {make_float4(0.42f, 0.45f, 0.48f, 1.0f), make_float4(0.55f, 0.5f, 0.47f, 1.0f),
                             make_float4(0.5f, 0.5f, 0.5f, 1.0f), make_float4(0.8f, 0.8f, 0.8f, 1.0f)};
    for (int32_t choice = kCmsAcescctAp1; choice < kCmsChoiceCount; ++choice) {
        for (const float4& p : pixels) {
            const float4 back = exitStagePixel(entryStagePixel(p, cms(choice), false), p, cms(choice), false);
            EXPECT_NEAR(back.x, p.x, 1e-5f) << "choice " << choice;
            EXPECT_NEAR(back.y, p.y, 1e-5f) << "choice " << choice;
            EXPECT_NEAR(back.z, p.z, 1e-5f) << "choice " << choice;
        }
    }
}

// A working value of about 7.8 decodes to linear light near the largest float; the gamut
// matrices used to overflow it to infinity and then NaN. Finite pixels in give finite pixels out,
// both ways, with and without gamut compression.
TEST(EntryAndExit, FinitePixelsStayFiniteInEveryChoice)
{
    const float big = std::numeric_limits<float>::max();
    const float values[] = {-big, -3e38f, -1e30f, -1.0f, -1e-30f, -0.0f, 0.0f, 1e-45f, 0.5f,
                            7.8f, 8.0f,   100.0f, 1e6f,  1e30f,   3e38f, big};
    for (int32_t choice = 0; choice < kCmsChoiceCount; ++choice) {
        for (const float a : values) {
            for (const float b : {0.2f, -big, big}) {
                const float3 v = make_float3(a, b, 0.3f);
                const float3 code = workingToCameraCode(v, choice);
                EXPECT_TRUE(std::isfinite(code.x) && std::isfinite(code.y) && std::isfinite(code.z))
                    << "choice " << choice << " working " << a << ", " << b << " -> " << code.x << ", " << code.y
                    << ", " << code.z;
                for (const bool compression : {false, true}) {
                    const float4 entered = entryStagePixel(make_float4(a, b, 0.3f, 1.0f), choice, compression, false);
                    EXPECT_TRUE(std::isfinite(entered.x) && std::isfinite(entered.y) && std::isfinite(entered.z))
                        << "choice " << choice << (compression ? " compressed" : "") << " code " << a << ", " << b;
                }
            }
        }
    }
}

TEST(ExitStage, SourceAlphaMixesTheGradedResultIntoTheSource)
{
    const ColorManagementSettings sLog3 = cms(kCmsSonySLog3SGamut3Cine);
    const float4 working = make_float4(0.6f, 0.4f, 0.2f, 0.0f);
    const float3 graded = workingToCameraCode(make_float3(0.6f, 0.4f, 0.2f), kCmsSonySLog3SGamut3Cine);

    const float4 transparent = make_float4(0.1f, 0.2f, 0.3f, 0.0f);
    expectNear(exitStagePixel(working, transparent, sLog3, false), transparent, 0.0f);

    const float4 opaque = make_float4(0.1f, 0.2f, 0.3f, 1.0f);
    expectNear(exitStagePixel(working, opaque, sLog3, false), make_float4(graded.x, graded.y, graded.z, 1.0f), 1e-7f);

    const float4 half = make_float4(0.1f, 0.2f, 0.3f, 0.5f);
    expectNear(exitStagePixel(working, half, sLog3, false),
               make_float4((0.1f + graded.x) / 2, (0.2f + graded.y) / 2, (0.3f + graded.z) / 2, 0.5f), 1e-6f);

    // A LUT entry is opaque and never mixed with the lattice it came from.
    expectNear(exitStagePixel(working, transparent, sLog3, true), make_float4(graded.x, graded.y, graded.z, 1.0f), 0.0f);
}

TEST(ExitStage, MixIntoASourceAtTheFloatRangesEndsStaysFinite)
{
    // A bright working value whose camera linear value is far below black: LogC3's linear segment
    // encodes it as about -2.3e32, which is more than half an ulp away from the largest float.
    const float4 working = make_float4(5.93768f, 6.74699f, 5.70424f, 1.0f);
    const float3 graded = workingToCameraCode(rgbOf(working), kCmsArriLogC3Awg3);
    ASSERT_LT(graded.x, -1e32f);
    const float big = std::numeric_limits<float>::max();
    for (const float sourceRed : {big, -big}) {
        const float4 transparent = make_float4(sourceRed, 1e20f, 1e-10f, 0.0f);
        expectNear(exitStagePixel(working, transparent, kCmsArriLogC3Awg3, false), transparent, 0.0f);
        const float4 half = exitStagePixel(working, make_float4(sourceRed, 1e20f, 1e-10f, 0.5f), kCmsArriLogC3Awg3, false);
        EXPECT_TRUE(std::isfinite(half.x)) << sourceRed;
        EXPECT_NEAR(half.x / sourceRed, 0.5f, 1e-6f);
        const float4 opaque = exitStagePixel(working, make_float4(sourceRed, 1e20f, 1e-10f, 1.0f), kCmsArriLogC3Awg3, false);
        EXPECT_TRUE(std::isfinite(opaque.x)) << sourceRed;
        if (sourceRed > 0.0f) { // where the difference overflowed, the other form gives the graded value
            EXPECT_EQ(opaque.x, graded.x);
        }
    }
}

TEST(ExitStage, WorkingEncodingOutputIsUntouchedEvenWhenNegative)
{
    const float4 working = make_float4(-0.04f, 0.5f, 1.2f, 0.0f);
    const float4 source = make_float4(0.0f, 0.0f, 0.0f, 1.0f);
    expectNear(exitStagePixel(working, source, cms(kCmsAcescctAp1, true), false), make_float4(-0.04f, 0.5f, 1.2f, 1.0f), 0.0f);
}

TEST(LutLattice, ConvertsLikeTheEntryStageWithoutItsClamp)
{
    const float3 point = make_float3(0.25f, 0.5f, 1.0f);
    const float4 identity = lutLatticePoint(point, cms(kCmsAcescctAp1));
    expectNear(identity, make_float4(0.25f, 0.5f, 1.0f, 1.0f), 0.0f);

    // A dark LogC3 code value has a negative working value that the lattice keeps.
    const float4 dark = lutLatticePoint(make_float3(0.05f, 0.05f, 0.05f), cms(kCmsArriLogC3Awg3));
    EXPECT_LT(dark.x, 0.0f);
    EXPECT_EQ(dark.w, 1.0f);

    const float4 fromEntry = entryStagePixel(make_float4(0.3f, 0.5f, 0.7f, 0.2f), cms(kCmsPanasonicVLogVGamut, true), false);
    const float4 fromLattice = lutLatticePoint(make_float3(0.3f, 0.5f, 0.7f), cms(kCmsPanasonicVLogVGamut, true));
    expectNear(fromLattice, make_float4(fromEntry.x, fromEntry.y, fromEntry.z, 1.0f), 0.0f);
}

} // namespace
} // namespace Vexa
