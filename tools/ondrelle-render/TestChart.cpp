/*
 * Builds the built-in test chart one band at a time. For each band, bandColour gives a linear AP1
 * colour per column, using hueColour, memoryColour or grey, and AcesCct::fromLinear turns it into
 * ACEScct. The grey ramp is the exception: it writes ACEScct code values directly. Each finished
 * row is then copied down the band's rows.
 */
#include "TestChart.h"

#include "AcesCct.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vexa::Render {
namespace {

using Rgb = std::array<double, 3>;

// Fully saturated HSV colour with value 1, hue in [0, 1).
Rgb hueColour(double hue) {
  const double h = hue * 6.0;
  // h lies in [0, 6) for hue in [0, 1). For example, hue 0.25 gives h = 1.5, sector 1 and f = 0.5,
  // so the colour is {0.5, 1, 0}.
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  switch (sector) {
    case 0: return {1.0, f, 0.0};
    case 1: return {1.0 - f, 1.0, 0.0};
    case 2: return {0.0, 1.0, f};
    case 3: return {0.0, 1.0 - f, 1.0};
    case 4: return {f, 0.0, 1.0};
    default: return {1.0, 0.0, 1.0 - f};
  }
}

// Typical skin tones, lightest first, then foliage greens, as sRGB code values (0-255).
constexpr std::array<std::array<int, 3>, Chart::kMemoryColourCount> kMemoryColours = {{
    {241, 194, 125}, {224, 172, 105}, {194, 150, 130}, {198, 134, 66}, {141, 85, 36}, {115, 82, 68},
    {157, 188, 64}, {107, 142, 35}, {34, 139, 34}, {46, 139, 87}, {87, 108, 67}, {85, 107, 47},
}};

constexpr std::array<double, Chart::kNearBlackCount> kNearBlack = {-0.004, -0.001, 0.0, 0.001,
                                                                   0.002,  0.004,  0.0078125, 0.016};

Rgb memoryColour(int index) {
  const auto& code = kMemoryColours[index];
  const double linear709[3] = {AcesCct::srgbToLinear(code[0] / 255.0), AcesCct::srgbToLinear(code[1] / 255.0),
                               AcesCct::srgbToLinear(code[2] / 255.0)};
  Rgb ap1;
  AcesCct::rec709ToAp1(linear709, ap1.data());
  return ap1;
}

Rgb grey(double linear) { return {linear, linear, linear}; }

// The linear AP1 colour at column x of a band; the grey ramp is defined in ACEScct directly.
Rgb bandColour(int band, int x) {
  // Integer division maps the width onto count equal patches. The last column, 1919, gives 1919 *
  // 16 / 1920 = 15, so an index never reaches count.
  const auto patch = [x](int count) { return x * count / Chart::kWidth; };
  switch (band) {
    case Chart::ExposureStops:
      return grey(Chart::kMidGrey * std::exp2(Chart::kFirstStop + patch(Chart::kStopCount)));
    case Chart::HueSat100:
    case Chart::HueSat75:
    case Chart::HueSat50:
    case Chart::HueSat25: {
      // Bands HueSat100 to HueSat25 give saturations 1, 0.75, 0.5 and 0.25. At 0.5 a hue's zero
      // channel sits at 0.36 * 0.5 = 0.18, which is mid grey.
      const double saturation = 1.0 - 0.25 * (band - Chart::HueSat100);
      // Sampling at the pixel centre keeps the hue below 1 even at x = 1919.
      const Rgb hue = hueColour((x + 0.5) / Chart::kWidth);
      Rgb rgb;
      for (int c = 0; c < 3; ++c) rgb[c] = Chart::kHuePeak * (1.0 - saturation + saturation * hue[c]);
      return rgb;
    }
    case Chart::MemoryColours: return memoryColour(patch(Chart::kMemoryColourCount));
    case Chart::NearBlack: return grey(kNearBlack[patch(Chart::kNearBlackCount)]);
    // OverWhite patches 0 to 7 give 2^0 to 2^7, that is 1 to 128.
    default: return grey(std::exp2(patch(Chart::kOverWhiteCount)));
  }
}

}  // namespace

RgbaImage makeTestChart() {
  RgbaImage chart(Chart::kWidth, Chart::kHeight);
  // Each band is one row repeated: compute it once.
  std::array<float, Chart::kWidth * 4> row;
  // The condition stops after band 8, because 9 * 120 reaches the 1080-row height.
  for (int band = 0; band * Chart::kBandHeight < Chart::kHeight; ++band) {
    for (int x = 0; x < Chart::kWidth; ++x) {
      float* px = row.data() + x * 4;
      if (band == Chart::GreyRamp) {
        // Dividing by kWidth - 1 puts exactly 1 at the rightmost column.
        const float code = static_cast<float>(x) / (Chart::kWidth - 1);
        px[0] = px[1] = px[2] = code;
      } else {
        const Rgb linear = bandColour(band, x);
        for (int c = 0; c < 3; ++c) px[c] = static_cast<float>(AcesCct::fromLinear(linear[c]));
      }
      px[3] = 1.0f;
    }
    for (int y = band * Chart::kBandHeight; y < (band + 1) * Chart::kBandHeight; ++y)
      std::copy(row.begin(), row.end(), chart.pixel(0, y));
  }
  return chart;
}

}  // namespace Vexa::Render
