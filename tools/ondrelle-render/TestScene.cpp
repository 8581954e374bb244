/*
 * Paints the synthetic scene pixel by pixel. sceneColour chooses what lies at each pixel in this
 * order: the reference cards in the bottom strip, then the first skin oval that covers it, then
 * sky above the hill ridge and foliage below it. Every colour is scene-linear AP1, and
 * makeTestScene converts it to ACEScct with alpha 1. Texture comes from value noise hashed from
 * integer coordinates, so the output depends only on the pixel position.
 */
#include "TestScene.h"

#include "AcesCct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Vexa::Render {
namespace {

using Rgb = std::array<double, 3>;

Rgb mix(const Rgb& a, const Rgb& b, double t) {
  return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

Rgb scaled(const Rgb& c, double k) { return {c[0] * k, c[1] * k, c[2] * k}; }

// Linear Rec.709 reflectance to linear AP1.
Rgb ap1(const Rgb& rec709) {
  Rgb out;
  AcesCct::rec709ToAp1(rec709.data(), out.data());
  return out;
}

Rgb fromSrgbCode(int r, int g, int b) {
  return ap1({AcesCct::srgbToLinear(r / 255.0), AcesCct::srgbToLinear(g / 255.0), AcesCct::srgbToLinear(b / 255.0)});
}

double smoothstep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Deterministic value noise in [0, 1]: the scene is the same on every machine.
double lattice(int x, int y) {
  // Unsigned multiplication wraps modulo 2^32, so the hash is well defined for negative
  // coordinates too.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Keeps the low 16 bits and divides by 65535, so the result spans [0, 1] inclusive.
  return ((h ^ (h >> 16)) & 0xffffu) / 65535.0;
}

double valueNoise(double x, double y) {
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  // Smoothstep weights make the bilinear blend between the four lattice corners flat at each cell
  // edge.
  const double fx = smoothstep(0.0, 1.0, x - x0);
  const double fy = smoothstep(0.0, 1.0, y - y0);
  const double top = lattice(x0, y0) + (lattice(x0 + 1, y0) - lattice(x0, y0)) * fx;
  const double bottom = lattice(x0, y0 + 1) + (lattice(x0 + 1, y0 + 1) - lattice(x0, y0 + 1)) * fx;
  return top + (bottom - top) * fy;
}

// Three octaves: hills' outline and leaf texture.
double fractalNoise(double x, double y) {
  // The weights sum to 1, so the result stays in [0, 1].
  return 0.5 * valueNoise(x, y) + 0.3 * valueNoise(2.1 * x, 2.1 * y) + 0.2 * valueNoise(4.3 * x, 4.3 * y);
}

Rgb sky(int x, int y) {
  const Rgb zenith = ap1({0.035, 0.075, 0.26});
  const Rgb horizon = ap1({0.42, 0.50, 0.62});
  // The exponent 1.6 keeps the sky deep blue longer before it brightens. Sky is only drawn above
  // ridge(x), which is at most kHorizon, so the ratio never exceeds 1.
  Rgb colour = mix(zenith, horizon, std::pow(static_cast<double>(y) / Scene::kHorizon, 1.6));
  // The sun and its glow, up and to the right.
  const double dx = x - 1480.0, dy = y - 150.0;
  const double distance = std::sqrt(dx * dx + dy * dy);
  // The glow falls off with distance from the sun at (1480, 150). At 140 px it is 1.8 / e, about
  // 0.66.
  const double glow = 1.8 * std::exp(-distance / 140.0);
  const double disc = distance < 38.0 ? Scene::kSunLinear : 0.0;
  const Rgb warm = ap1({1.0, 0.86, 0.62});
  for (int c = 0; c < 3; ++c) colour[c] += warm[c] * (glow + disc);
  return colour;
}

// Row where the hills meet the sky at column x.
double ridge(int x) { return Scene::kHorizon - 150.0 * fractalNoise(x / 260.0, 3.7); }

Rgb foliage(int x, int y) {
  static const Rgb greens[] = {fromSrgbCode(107, 142, 35), fromSrgbCode(34, 139, 34), fromSrgbCode(85, 107, 47),
                               fromSrgbCode(157, 188, 64)};
  // pick lies in [0, 3.999), so index is 0 to 3, and the min keeps index + 1 inside the four
  // greens.
  const double pick = fractalNoise(x / 180.0, y / 120.0) * 3.999;
  const int index = static_cast<int>(pick);
  Rgb colour = mix(greens[index], greens[std::min(index + 1, 3)], pick - index);
  // Leaves: fine texture; slopes: broad light and shadow; distance: haze towards the horizon.
  const double leaves = 0.75 + 0.5 * valueNoise(x / 6.0, y / 6.0);
  const double slope = 0.35 + 0.9 * fractalNoise(x / 400.0 + 7.0, y / 200.0);
  // Because edge0 (kHorizon + 200) lies below the ridge, haze is 1 at the ridge and falls to 0 by
  // 200 rows under the horizon.
  const double haze = smoothstep(Scene::kHorizon + 200.0, ridge(x), y);
  colour = scaled(colour, 0.9 * leaves * slope);
  return mix(colour, ap1({0.30, 0.36, 0.44}), 0.45 * haze);
}

struct SkinOval {
  double cx, cy, rx, ry;
  Rgb skin;
};

// Returns true and the colour when (x, y) falls on the oval, lit from the upper left.
bool skinOval(const SkinOval& h, int x, int y, Rgb& colour) {
  const double u = (x - h.cx) / h.rx, v = (y - h.cy) / h.ry;
  const double r2 = u * u + v * v;
  if (r2 > 1.0) return false;
  // nz is the z component of a unit sphere's normal at the point, which makes the oval shade like
  // a ball.
  const double nz = std::sqrt(1.0 - r2);
  // The light direction has negative u and v, and rows grow downward, so the light comes from the
  // upper left. The 0.08 ambient term below keeps the shadow side from going black.
  const double lambert = std::max(0.0, -0.55 * u - 0.45 * v + 0.70 * nz);
  const double specular = std::pow(std::max(0.0, -0.35 * u - 0.30 * v + 0.89 * nz), 40.0);
  const double light = 0.08 + 1.25 * lambert;
  for (int c = 0; c < 3; ++c) colour[c] = h.skin[c] * light + 0.25 * specular;
  return true;
}

Rgb card(int x) {
  if (x < 780) return ap1({0.90, 0.90, 0.90});
  if (x < 1140) return ap1({0.18, 0.18, 0.18});
  return ap1({0.03, 0.03, 0.03});
}

Rgb sceneColour(int x, int y) {
  static const SkinOval ovals[] = {
      {520.0, 640.0, 120.0, 160.0, fromSrgbCode(241, 194, 125)},
      {960.0, 620.0, 125.0, 165.0, fromSrgbCode(198, 134, 66)},
      {1400.0, 650.0, 118.0, 158.0, fromSrgbCode(115, 82, 68)},
  };
  // The cards are tested first, so they cover everything else in the strip from row 900 down for
  // columns 420 to 1499.
  if (y >= Scene::kCardTop && x >= 420 && x < 1500) return card(x);
  Rgb colour;
  for (const SkinOval& h : ovals)
    if (skinOval(h, x, y, colour)) return colour;
  return y < ridge(x) ? sky(x, y) : foliage(x, y);
}

}  // namespace

RgbaImage makeTestScene() {
  RgbaImage scene(Scene::kWidth, Scene::kHeight);
  for (int y = 0; y < Scene::kHeight; ++y)
    for (int x = 0; x < Scene::kWidth; ++x) {
      const Rgb linear = sceneColour(x, y);
      float* px = scene.pixel(x, y);
      for (int c = 0; c < 3; ++c) px[c] = static_cast<float>(AcesCct::fromLinear(linear[c]));
      px[3] = 1.0f;
    }
  return scene;
}

}  // namespace Vexa::Render
