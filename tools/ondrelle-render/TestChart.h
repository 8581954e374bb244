#pragma once

#include "Image.h"

namespace Vexa::Render {

// The built-in chart: 1920 x 1080, ACEScct values of the AP1 primaries, alpha 1. Nine bands of
// 120 rows, top to bottom:
//   0  grey ramp: ACEScct code value 0 at the left edge to 1 at the right edge
//   1  exposure stops: 16 patches of 120 px, 18 % grey x 2^stop for stop = -8 ... +7
//   2-5 hue sweeps at saturation 1.00, 0.75, 0.50, 0.25: hue 0..360 degrees across the width,
//      HSV in linear AP1 with the largest channel at kHuePeak (one stop over 18 % grey)
//   6  memory colours: 12 patches of 160 px, six skin tones (lightest to darkest) then six
//      foliage greens, given as sRGB code values and converted to linear AP1
//   7  near black: 8 patches of 240 px, linear -0.004, -0.001, 0, 0.001, 0.002, 0.004,
//      0.0078125 (where ACEScct's toe meets its log segment), 0.016
//   8  over white: 8 patches of 240 px, linear 1, 2, 4, 8, 16, 32, 64, 128
namespace Chart {
inline constexpr int kWidth = 1920;
inline constexpr int kHeight = 1080;
inline constexpr int kBandHeight = 120;
inline constexpr int kFirstStop = -8;
inline constexpr int kStopCount = 16;
inline constexpr double kMidGrey = 0.18;
inline constexpr double kHuePeak = 0.36;
inline constexpr int kNearBlackCount = 8;
inline constexpr int kOverWhiteCount = 8;
inline constexpr int kMemoryColourCount = 12;

enum Band { GreyRamp, ExposureStops, HueSat100, HueSat75, HueSat50, HueSat25, MemoryColours, NearBlack, OverWhite };
}  // namespace Chart

RgbaImage makeTestChart();

}  // namespace Vexa::Render
