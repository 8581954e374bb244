/*
 * Checks the generated test chart at patch centres and along its hue bands against the expected
 * ACEScct values. It also checks the chart's own ACEScct encoding and Rec.709-to-AP1 conversion
 * against OpenColorIO's built-in transforms. The chart is built once per suite and shared through
 * a static pointer.
 */
#include "AcesCct.h"
#include "TestChart.h"

#include <OpenColorIO/OpenColorIO.h>
#include <gtest/gtest.h>

#include <array>

using namespace Vexa::Render;
namespace OCIO = OCIO_NAMESPACE;

namespace {

// Centre of patch `index` of `count` equal patches in `band`.
const float* patchCentre(const RgbaImage& chart, int band, int index, int count) {
  // Patch i covers [i·W/count, (i+1)·W/count), so its middle is (2i+1)·W/(2·count); with W 1920
  // and count 2, index 0 gives x 480.
  const int x = (2 * index + 1) * Chart::kWidth / (2 * count);
  return chart.pixel(x, band * Chart::kBandHeight + Chart::kBandHeight / 2);
}

// Builds a processor from a raw config for one built-in style and direction, applies it in place
// to the copied rgb and returns that copy.
std::array<float, 3> throughBuiltin(const char* style, OCIO::TransformDirection direction, std::array<float, 3> rgb) {
  auto transform = OCIO::BuiltinTransform::Create();
  transform->setStyle(style);
  transform->setDirection(direction);
  OCIO::Config::CreateRaw()->getProcessor(transform)->getDefaultCPUProcessor()->applyRGB(rgb.data());
  return rgb;
}

class TestChartFixture : public ::testing::Test {
protected:
  // Built once for all tests of the fixture and deleted after the last one.
  static void SetUpTestSuite() { chart = new RgbaImage(makeTestChart()); }
  static void TearDownTestSuite() { delete chart; }
  static RgbaImage* chart;
};
RgbaImage* TestChartFixture::chart = nullptr;

TEST_F(TestChartFixture, HasTheIntendedAcesCctValues) {
  ASSERT_EQ(chart->width, 1920);
  ASSERT_EQ(chart->height, 1080);
  struct Spot {
    const char* what;
    const float* pixel;
    float acesCct;
  };
  // Patch 8 of the stops band is stop 0, so patch i is stop i - 8. In ACEScct, 18 % grey encodes
  // to 0.4135884 and each stop is 1/17.52 on the log segment. Values below the break use the
  // linear toe 0.0729055 + 10.5402377·x. Linear 128 is 2^7, giving (7 + 9.72)/17.52.
  const Spot spots[] = {
      {"18 % grey (stop 0)", patchCentre(*chart, Chart::ExposureStops, 8, Chart::kStopCount), 0.4135884f},
      {"stop -4", patchCentre(*chart, Chart::ExposureStops, 4, Chart::kStopCount), 0.4135884f - 4.0f / 17.52f},
      {"stop -8 (toe)", patchCentre(*chart, Chart::ExposureStops, 0, Chart::kStopCount),
       0.0729055f + 10.5402377f * 0.18f / 256.0f},
      {"linear 0", patchCentre(*chart, Chart::NearBlack, 2, Chart::kNearBlackCount), 0.0729055f},
      {"linear -0.004 (toe)", patchCentre(*chart, Chart::NearBlack, 0, Chart::kNearBlackCount),
       0.0729055f - 0.004f * 10.5402377f},
      {"linear 1", patchCentre(*chart, Chart::OverWhite, 0, Chart::kOverWhiteCount), 9.72f / 17.52f},
      {"linear 128", patchCentre(*chart, Chart::OverWhite, 7, Chart::kOverWhiteCount), 16.72f / 17.52f},
      {"ramp left edge", chart->pixel(0, 60), 0.0f},
      {"ramp right edge", chart->pixel(Chart::kWidth - 1, 60), 1.0f},
  };
  for (const auto& spot : spots) {
    // All three channels of every spot carry the same value within 2e-6, and alpha is 1.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(spot.pixel[c], spot.acesCct, 2e-6f) << spot.what;
    EXPECT_EQ(spot.pixel[3], 1.0f) << spot.what;
  }
}

TEST_F(TestChartFixture, HueSweepsLoseSaturationBandByBand) {
  // Red at hue 0: the green and blue channels rise towards the red one as saturation drops.
  const float red = static_cast<float>(AcesCct::fromLinear(Chart::kHuePeak));
  // Starting at 1 lets the first band pass with any spread below 1.
  float previousSpread = 1.0f;
  for (int band = Chart::HueSat100; band <= Chart::HueSat25; ++band) {
    // Column 0 is hue 0 (red), one row into each band.
    const float* px = chart->pixel(0, band * Chart::kBandHeight + 1);
    EXPECT_NEAR(px[0], red, 1e-6f);
    EXPECT_NEAR(px[2], px[1], 1e-2f);
    // The red minus blue spread must fall strictly from each band to the next.
    EXPECT_LT(px[0] - px[2], previousSpread);
    previousSpread = px[0] - px[2];
  }
  // Green peaks a third of the way across the fully saturated band.
  const float* green = chart->pixel(Chart::kWidth / 3, Chart::HueSat100 * Chart::kBandHeight + 1);
  EXPECT_GT(green[1], green[0]);
  EXPECT_GT(green[1], green[2]);
}

// The chart's own encoding maths against OpenColorIO's built-in ACES transforms.
TEST(ChartEncoding, AgreesWithOpenColorIO) {
  // Covers the negative toe, zero, 2^-7 where the linear and log segments of ACEScct meet, 18 %
  // grey, 1 and a bright value.
  for (const float linear : {-0.004f, 0.0f, 0.0078125f, 0.18f, 1.0f, 100.0f}) {
    const auto ocio = throughBuiltin("CURVE - ACEScct-LOG_to_LINEAR", OCIO::TRANSFORM_DIR_INVERSE,
                                     {linear, linear, linear});
    EXPECT_NEAR(AcesCct::fromLinear(linear), ocio[0], 1e-5) << linear;
  }
  for (const std::array<float, 3> rgb : {std::array<float, 3>{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}) {
    // The inverse of the AP1-to-Rec.709 transform maps Rec.709 primaries into AP1, which
    // rec709ToAp1 must match per channel.
    const auto ocio = throughBuiltin("UTILITY - ACES-AP1_to_LINEAR-REC709_BFD", OCIO::TRANSFORM_DIR_INVERSE, rgb);
    const double in[3] = {rgb[0], rgb[1], rgb[2]};
    double ap1[3];
    AcesCct::rec709ToAp1(in, ap1);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(ap1[c], ocio[c], 1e-5);
  }
}

}  // namespace
