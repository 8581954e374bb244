#pragma once

#include <cstddef>
#include <vector>

namespace Vexa::Render {

// Packed RGBA, four floats per pixel, row-major with row 0 at the top (the order image files
// use); the renderer flips rows where an OpenFX image wants the bottom row first.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<float> pixels;

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0.0f) {}

  float* pixel(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
  const float* pixel(int x, int y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

}  // namespace Vexa::Render
