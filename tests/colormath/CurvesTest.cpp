// Camera log curves: published mid-grey code values, break points and round trips.

#include "Modules/ColorManagement/ColorManagementCurves.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>

namespace Vexa {
namespace {

struct CurveCase {
    int32_t choice;
    const char* name;
    float linearBreak; // where the encoding switches from its linear segment to its log segment
    float codeBreak;   // the same point in code values
    float midGreyCode; // code value of linear 0.18
    float midGreyTolerance;
};

// Mid-grey code values and their sources:
//  ACEScct: 0.4135884, Academy document S-2016-001.
//  DaVinci Intermediate: 0.336043, Blackmagic's DaVinci Wide Gamut / Intermediate white paper.
//  LogC3 EI 800: 0.391007, ARRI "ALEXA Log C curve" tables.
//  LogC4: 0.278396, ARRI's published LogC4 formula evaluated in double.
//  Log3G10: exactly 1/3 by design of the curve, RED Log3G10 white paper.
//  S-Log3: 420 of 1023, Sony S-Log3 technical summary.
//  V-Log: 0.423311, Panasonic V-Log/V-Gamut reference manual formula evaluated in double.
//  Blackmagic Film Gen 5: 0.3835616, Blackmagic Generation 5 colour science formula in double.
const CurveCase kCurves[] = {
    {kCmsAcescctAp1, "ACEScct", 0.0078125f, 0.155251142f, 0.4135884f, 1e-6f},
    {kCmsDavinciIntermediateDwg, "DaVinciIntermediate", 0.00262409f, 0.02740668f, 0.336043f, 2e-6f},
    {kCmsArriLogC3Awg3, "LogC3", 0.010591f, 0.149657834f, 0.391007f, 2e-6f},
    {kCmsArriLogC4Awg4, "LogC4", -0.0180569961f, 0.0f, 0.278396f, 2e-6f},
    {kCmsRedLog3G10Rwg, "Log3G10", -0.01f, 0.0f, 1.0f / 3.0f, 2e-6f},
    {kCmsSonySLog3SGamut3Cine, "SLog3", 0.01125f, 0.167360991f, 420.0f / 1023.0f, 1e-6f},
    {kCmsPanasonicVLogVGamut, "VLog", 0.01f, 0.181f, 0.423311f, 2e-6f},
    {kCmsBlackmagicFilmGen5Bmwg, "BlackmagicFilmGen5", 0.005f, 0.133883774f, 0.3835616f, 2e-6f},
};

void PrintTo(const CurveCase& c, std::ostream* os)
{
    *os << c.name;
}

class CurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveTest, MidGreyMatchesPublishedCodeValue)
{
    const CurveCase& c = GetParam();
    EXPECT_NEAR(linearToCameraCode(c.choice, 0.18f), c.midGreyCode, c.midGreyTolerance);
    EXPECT_NEAR(cameraCodeToLinear(c.choice, c.midGreyCode), 0.18f, 1e-5f);
}

// Both segments meet at the break: the values just below and just above it, which take
// different branches, agree, and the break maps to its partner in both directions.
TEST_P(CurveTest, SegmentsMeetAtTheBreak)
{
    const CurveCase& c = GetParam();
    const float below = std::nextafter(c.linearBreak, -1.0f);
    const float above = std::nextafter(c.linearBreak, 1.0f);
    EXPECT_NEAR(linearToCameraCode(c.choice, below), linearToCameraCode(c.choice, above), 1e-6f);
    EXPECT_NEAR(linearToCameraCode(c.choice, c.linearBreak), c.codeBreak, 1e-6f);

    const float codeBelow = std::nextafter(c.codeBreak, -1.0f);
    const float codeAbove = std::nextafter(c.codeBreak, 1.0f);
    EXPECT_NEAR(cameraCodeToLinear(c.choice, codeBelow), cameraCodeToLinear(c.choice, codeAbove), 1e-6f);
    EXPECT_NEAR(cameraCodeToLinear(c.choice, c.codeBreak), c.linearBreak, 1e-6f);
}

TEST_P(CurveTest, EncodeThenDecodeReturnsTheLinearValue)
{
    const CurveCase& c = GetParam();
    const float offsets[] = {-0.02f, -1e-3f, -1e-5f, 0.0f, 1e-5f, 1e-3f, 0.05f, 0.18f, 1.0f, 16.0f, 100.0f};
    for (float offset : offsets) {
        const float y = c.linearBreak + offset;
        const float back = cameraCodeToLinear(c.choice, linearToCameraCode(c.choice, y));
        EXPECT_NEAR(back, y, 2e-6f * std::fmax(1.0f, std::fabs(y))) << c.name << " at linear " << y;
    }
}

// The branch not taken may be the logarithm of a negative number; it must not leak.
TEST_P(CurveTest, ValuesFarBelowTheBreakStayFinite)
{
    const CurveCase& c = GetParam();
    for (float v : {-0.5f, -4.0f}) {
        EXPECT_TRUE(std::isfinite(linearToCameraCode(c.choice, v))) << c.name << " encode " << v;
        EXPECT_TRUE(std::isfinite(cameraCodeToLinear(c.choice, v))) << c.name << " decode " << v;
    }
    EXPECT_TRUE(std::isnan(cameraCodeToLinear(c.choice, std::numeric_limits<float>::quiet_NaN())));
}

INSTANTIATE_TEST_SUITE_P(AllChoices, CurveTest, ::testing::ValuesIn(kCurves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurveCaps, AcescctAndDavinciIntermediateDecodesStayFinite)
{
    EXPECT_EQ(acescctToLinear(1e6f), FLT_MAX);
    EXPECT_EQ(davinciIntermediateToLinear(1e6f), FLT_MAX);
    EXPECT_EQ(acescctToLinear(std::numeric_limits<float>::infinity()), FLT_MAX);
}

// The LogC4 linear segment is derived, not published: check it against its definition
// (same value and slope as the log segment at code value 0).
TEST(CurveConstants, LogC4LinearSegmentMatchesItsDerivation)
{
    const double a = 262128.0 / 117.45, b = 928.0 / 1023.0, c = 95.0 / 1023.0;
    const double s = 7.0 * std::log(2.0) * std::exp2(7.0 - 14.0 * c / b) / (a * b);
    const double t = (std::exp2(6.0 - 14.0 * c / b) - 64.0) / a;
    EXPECT_FLOAT_EQ(kLogC4S, static_cast<float>(s));
    EXPECT_FLOAT_EQ(kLogC4T, static_cast<float>(t));
}

} // namespace
} // namespace Vexa
