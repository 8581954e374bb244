// Gamut matrices, white-point adaptation and the ACES reference gamut compression.

#include "Modules/ColorManagement/ColorManagementMath.h"

#include <gtest/gtest.h>

namespace Vexa {
namespace {

// White points as XYZ from their chromaticities: D65 (0.3127, 0.3290), ACES (0.32168, 0.33767).
const float3 kD65White = make_float3(0.950455927f, 1.0f, 1.08905775f);
const float3 kAcesWhite = make_float3(0.952646077f, 1.0f, 1.00882518f);

void expectNear(float3 actual, float3 expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct MatrixPair {
    const char* name;
    Mat3 forward;
    Mat3 inverse;
};

const MatrixPair kPairs[] = {
    {"AP1", AP1_2_XYZ_MAT(), XYZ_2_AP1_MAT()},
    {"Bradford", D65_2_ACESD60_CAT(), ACESD60_2_D65_CAT()},
    {"DaVinciWideGamut", DAVWG_2_XYZ_MAT(), XYZ_2_DAVWG_MAT()},
    {"ArriWideGamut3", ARRIWIDEGAMUT3_2_XYZ_MAT(), XYZ_2_ARRIWIDEGAMUT3_MAT()},
    {"ArriWideGamut4", ARRIWIDEGAMUT4_2_XYZ_MAT(), XYZ_2_ARRIWIDEGAMUT4_MAT()},
    {"RedWideGamut", REDWIDEGAMUT_2_XYZ_MAT(), XYZ_2_REDWIDEGAMUT_MAT()},
    {"SGamut3Cine", SGAMUT3CINE_2_XYZ_MAT(), XYZ_2_SGAMUT3CINE_MAT()},
    {"VGamut", VGAMUT_2_XYZ_MAT(), XYZ_2_VGAMUT_MAT()},
    {"BlackmagicWideGamut", BMWIDEGAMUT_2_XYZ_MAT(), XYZ_2_BMWIDEGAMUT_MAT()},
    {"AP0toAP1", AP0_2_AP1_MAT(), AP1_2_AP0_MAT()},
};

TEST(GamutMatrices, EachPairRoundTripsToIdentity)
{
    const float3 basis[] = {make_float3(1, 0, 0), make_float3(0, 1, 0), make_float3(0, 0, 1)};
    for (const MatrixPair& pair : kPairs) {
        for (const float3& e : basis) {
            expectNear(mul(pair.inverse, mul(pair.forward, e)), e, 1e-6f, pair.name);
            expectNear(mul(pair.forward, mul(pair.inverse, e)), e, 1e-6f, pair.name);
        }
    }
}

// Blackmagic publishes its gamut with a white of (0.3127170, 0.3290312), a hair away from D65,
// so its white lands about 2e-4 away from the AP1 white after the D65 adaptation.
TEST(GamutMatrices, WhitesMapToWhites)
{
    const float3 one = make_float3(1, 1, 1);
    expectNear(mul(AP1_2_XYZ_MAT(), one), kAcesWhite, 1e-6f, "AP1 white");
    expectNear(mul(D65_2_ACESD60_CAT(), kD65White), kAcesWhite, 1e-6f, "D65 adapted to ACES");
    const float3 blackmagicWhite = make_float3(0.3127170f / 0.3290312f, 1.0f, (1.0f - 0.3127170f - 0.3290312f) / 0.3290312f);
    for (int32_t choice = kCmsDavinciIntermediateDwg; choice <= kCmsBlackmagicFilmGen5Bmwg; ++choice) {
        const bool blackmagic = choice == kCmsBlackmagicFilmGen5Bmwg;
        expectNear(mul(cameraGamutToXyz(choice), one), blackmagic ? blackmagicWhite : kD65White, 1e-6f, "camera white");
        expectNear(cameraLinearToAp1(choice, one), one, blackmagic ? 3e-4f : 1e-6f, "camera white in AP1");
    }
}

TEST(GamutMatrices, CameraToAp1AndBackIsIdentity)
{
    const float3 colour = make_float3(0.7f, 0.2f, 0.05f);
    for (int32_t choice = kCmsDavinciIntermediateDwg; choice <= kCmsBlackmagicFilmGen5Bmwg; ++choice)
        expectNear(ap1ToCameraLinear(choice, cameraLinearToAp1(choice, colour)), colour, 1e-6f, "round trip");
}

struct CompressionCase {
    float3 linearAp1;
    float3 expected;
};

// Values from the ACES 1.3 reference gamut compression with its published constants.
TEST(GamutCompression, CompressesOnlyBeyondTheThresholds)
{
    const CompressionCase cases[] = {
        {make_float3(0.5f, 0.5f, 0.5f), make_float3(0.5f, 0.5f, 0.5f)},        // neutral
        {make_float3(1.0f, 0.3f, 0.5f), make_float3(1.0f, 0.3f, 0.5f)},        // inside every threshold
        {make_float3(1.0f, 0.0f, 0.0f), make_float3(1.0f, 0.0665f, 0.0460f)},  // on the gamut boundary
        {make_float3(1.0f, -0.5f, 0.2f), make_float3(1.0f, -0.0266f, 0.2f)},   // outside the gamut
        {make_float3(0.0f, -0.2f, -1.0f), make_float3(0.0f, 0.0f, 0.0f)},      // maximum 0
        {make_float3(0.0f, 0.0f, 0.0f), make_float3(0.0f, 0.0f, 0.0f)},
    };
    for (const CompressionCase& c : cases)
        expectNear(acesGamutCompress(c.linearAp1), c.expected, 1e-4f, "compressed");
}

// A colour at each direction's limit lands on the gamut boundary (distance 1); below the
// threshold nothing moves and at the threshold the curve starts without a jump.
TEST(GamutCompression, LimitDistancesLandOnTheBoundary)
{
    EXPECT_NEAR(compressDistance(LIM_CYAN, LIM_CYAN, THR_CYAN), 1.0f, 1e-6f);
    EXPECT_NEAR(compressDistance(LIM_MAGENTA, LIM_MAGENTA, THR_MAGENTA), 1.0f, 1e-6f);
    EXPECT_NEAR(compressDistance(LIM_YELLOW, LIM_YELLOW, THR_YELLOW), 1.0f, 1e-6f);
    EXPECT_EQ(compressDistance(0.8f, LIM_CYAN, THR_CYAN), 0.8f);
    EXPECT_NEAR(compressDistance(THR_YELLOW, LIM_YELLOW, THR_YELLOW), THR_YELLOW, 1e-7f);
}

} // namespace
} // namespace Vexa
