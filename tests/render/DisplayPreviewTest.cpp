#include "DisplayPreview.h"
#include "ScratchFolder.h"
#include "TestChart.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

using namespace Vexa::Render;

namespace {

TEST(DisplayPreview, WritesAnEightBitSrgbPngOfTheChart) {
  ScratchFolder folder("preview");
  const std::string path = folder / "chart.png";
  writeDisplayPreview(path, makeTestChart());

  auto input = OIIO::ImageInput::open(path);
  ASSERT_TRUE(input) << OIIO::geterror();
  EXPECT_STREQ(input->format_name(), "png");
  const OIIO::ImageSpec& header = input->spec();
  EXPECT_EQ(header.width, Chart::kWidth);
  EXPECT_EQ(header.height, Chart::kHeight);
  EXPECT_EQ(header.nchannels, 3);
  EXPECT_EQ(header.format, OIIO::TypeDesc::UINT8);
}

TEST(DisplayPreview, GreysStayNeutralAndBrightenWithExposure) {
  const RgbaImage display = acesCctToSrgbDisplay(makeTestChart());
  const int y = Chart::ExposureStops * Chart::kBandHeight + Chart::kBandHeight / 2;
  float previous = -1.0f;
  for (int stop = 0; stop < Chart::kStopCount; ++stop) {
    const float* px = display.pixel(stop * Chart::kWidth / Chart::kStopCount + 60, y);
    EXPECT_NEAR(px[0], px[1], 2e-3f) << "stop " << stop;
    EXPECT_NEAR(px[2], px[1], 2e-3f) << "stop " << stop;
    EXPECT_GE(px[1], previous) << "stop " << stop;
    previous = px[1];
  }
  // The ACES SDR rendering puts 18 % grey a little under the middle of the display range and
  // rolls the brightest patches off at display white (a hair over before 8-bit quantisation).
  const float* grey = display.pixel(8 * Chart::kWidth / Chart::kStopCount + 60, y);
  EXPECT_GT(grey[1], 0.3f);
  EXPECT_LT(grey[1], 0.5f);
  EXPECT_GT(previous, 0.9f);
  EXPECT_LE(previous, 1.01f);
}

}  // namespace
