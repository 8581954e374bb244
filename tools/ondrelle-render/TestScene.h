#pragma once

#include "Image.h"

namespace Vexa::Render {

// The built-in scene: 1920 x 1080, ACEScct values of the AP1 primaries, alpha 1. A synthetic
// picture with the colours a grade is judged on, laid out like a photograph rather than a chart:
//   - a sky from deep blue overhead to a pale horizon, with a sun disc about seven stops over
//     mid grey and its glow (highlight roll-off);
//   - hills of foliage greens with leaf-scale texture and shadowed slopes;
//   - three lit ovals of light, medium and dark skin, shaded like spheres, so that each shows a
//     skin gradient from highlight through the turn to shadow;
//   - a white, a mid-grey and a black card in the foreground (exposure references).
// Scene-linear values come from sRGB-like reflectances lit by a key light, converted to AP1.
namespace Scene {
inline constexpr int kWidth = 1920;
inline constexpr int kHeight = 1080;
inline constexpr int kHorizon = 520;     // first row below the sky
inline constexpr int kCardTop = 900;     // the reference cards' top row
inline constexpr double kSunLinear = 23.0;
}  // namespace Scene

RgbaImage makeTestScene();

}  // namespace Vexa::Render
