#pragma once
// Geometry of the colour volume view in model units: the colour cube is the unit cube, red
// along x, green along y, blue along z.

#include <array>
#include <cstdint>

namespace Vexa::ColorVolumeMeshes {

// The unit cube as six faces of four vertices (position, outward normal), so every face is lit
// flat. Face order z = 0, z = 1, x = 0, x = 1, y = 0, y = 1.
inline constexpr std::array<float, 24 * 6> kCubeVertices = {
    0, 0, 0, 0, 0, -1,  1, 0, 0, 0, 0, -1,  1, 1, 0, 0, 0, -1,  0, 1, 0, 0, 0, -1,
    0, 0, 1, 0, 0, 1,   1, 0, 1, 0, 0, 1,   1, 1, 1, 0, 0, 1,   0, 1, 1, 0, 0, 1,
    0, 0, 0, -1, 0, 0,  0, 1, 0, -1, 0, 0,  0, 1, 1, -1, 0, 0,  0, 0, 1, -1, 0, 0,
    1, 0, 0, 1, 0, 0,   1, 1, 0, 1, 0, 0,   1, 1, 1, 1, 0, 0,   1, 0, 1, 1, 0, 0,
    0, 0, 0, 0, -1, 0,  1, 0, 0, 0, -1, 0,  1, 0, 1, 0, -1, 0,  0, 0, 1, 0, -1, 0,
    0, 1, 0, 0, 1, 0,   1, 1, 0, 0, 1, 0,   1, 1, 1, 0, 1, 0,   0, 1, 1, 0, 1, 0,
};

// Face f is the two triangles 4f, 4f+1, 4f+2 and 4f+2, 4f+3, 4f.
inline constexpr std::array<std::uint32_t, 36> kCubeIndices = [] {
    std::array<std::uint32_t, 36> indices{};
    const std::uint32_t corners[6] = {0, 1, 2, 2, 3, 0};
    for (std::uint32_t f = 0; f < 6; ++f)
        for (std::uint32_t c = 0; c < 6; ++c)
            indices[f * 6 + c] = 4 * f + corners[c];
    return indices;
}();

// The eight corners of the hull: 0-3 the square at z = 0, 4-7 the square at z = 1.
inline constexpr std::array<float, 8 * 3> kHullCorners = {
    0, 0, 0,  1, 0, 0,  1, 1, 0,  0, 1, 0,
    0, 0, 1,  1, 0, 1,  1, 1, 1,  0, 1, 1,
};

// Its twelve edges as lines.
inline constexpr std::array<std::uint32_t, 24> kHullIndices = {
    0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7,
};

// The primary axes (position, colour), each ten units long.
inline constexpr std::array<float, 6 * 6> kAxisVertices = {
    0, 0, 0, 1, 0, 0,  10, 0, 0, 1, 0, 0,
    0, 0, 0, 0, 1, 0,  0, 10, 0, 0, 1, 0,
    0, 0, 0, 0, 0, 1,  0, 0, 10, 0, 0, 1,
};

// The neutral axis from black through white.
inline constexpr std::array<float, 2 * 6> kNeutralAxisVertices = {
    0, 0, 0, 0.5f, 0.5f, 0.5f,  100, 100, 100, 0.5f, 0.5f, 0.5f,
};

// The displacement line's two vertices; the line shader places them itself.
inline constexpr std::array<float, 2 * 3> kLineVertices = {0, 0, 0, 1, 1, 1};

} // namespace Vexa::ColorVolumeMeshes
