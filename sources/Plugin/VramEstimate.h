#pragma once
// The GPU memory one render of a window needs, in bytes: the fixed buffers, one 3D table per
// cached smoothed table plus the one being built, the working image, the overlays when shown,
// and the spatial filters' scratch. Windows go up to 16384 x 16384, so every term is a double.

#include <algorithm>

namespace Vexa {

inline constexpr double kVramFixedBytes = 41993268.0;
inline constexpr double kVramBytesPerSmoothedTable = 33554432.0;
inline constexpr int kVramMaxCountedTables = 10;
inline constexpr double kVramBytesPerPixel = 16.0;
inline constexpr double kVramFilterBytesPerSquarePixel = 95.0;

constexpr double vramEstimateBytes(int width, int height, int cachedSmoothedTables, bool overlaysShown)
{
    const double w = width;
    const double h = height;
    const double tables = std::clamp(cachedSmoothedTables, 0, kVramMaxCountedTables);
    const double longSide = std::max(w, h);
    const double shortSide = std::min(w, h);
    double estimate = kVramFixedBytes + (tables + 1.0) * kVramBytesPerSmoothedTable + kVramBytesPerPixel * w * h;
    if (overlaysShown)
        estimate += kVramBytesPerPixel * (w * h + longSide * longSide + shortSide * shortSide);
    return estimate + kVramFilterBytesPerSquarePixel * shortSide * shortSide;
}

} // namespace Vexa
