#pragma once

#include <cmath>

// The encodings the test chart is made with. They belong to the chart generator: the
// plug-in's own colour maths lives in its pipeline, and the display preview goes through
// OpenColorIO, so neither depends on these.
namespace Vexa::Render::AcesCct {

// Below this linear value ACEScct is a straight line that meets the log segment.
inline constexpr double kLinearBreak = 0.0078125;
inline constexpr double kToeSlope = 10.5402377416545;
inline constexpr double kToeOffset = 0.0729055341958355;

inline double fromLinear(double linear) {
  if (linear <= kLinearBreak) return kToeSlope * linear + kToeOffset;
  return (std::log2(linear) + 9.72) / 17.52;
}

// sRGB display code value (0..1) to linear light.
inline double srgbToLinear(double code) {
  return code <= 0.04045 ? code / 12.92 : std::pow((code + 0.055) / 1.055, 2.4);
}

// Linear Rec.709/sRGB primaries (D65) to linear AP1 (ACES white), Bradford adaptation.
inline void rec709ToAp1(const double rgb[3], double out[3]) {
  static constexpr double m[3][3] = {
      {0.6130973890, 0.3395231462, 0.0473794648},
      {0.0701937225, 0.9163538791, 0.0134523985},
      {0.0206155929, 0.1095697729, 0.8698146342},
  };
  for (int r = 0; r < 3; ++r) out[r] = m[r][0] * rgb[0] + m[r][1] * rgb[1] + m[r][2] * rgb[2];
}

}  // namespace Vexa::Render::AcesCct
