// Reading the cube view back out of a composited frame: where a point of the view lands, and
// whether the lattice's corners show their colours where the camera puts them.
#pragma once

#include "ColorVolumeCamera.h"

#include <cuda_runtime.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace cubeview_test {

// The view's background colour (every channel) where the camera draws nothing.
constexpr float kViewBackground = 0.2f;

// The view in a width × height frame: a square of side scaleFactor·width at the left edge,
// vertically centred. Points are fractions of its edge from its bottom left; pixels are counted
// from the frame's bottom row.
struct ViewInFrame {
    float side;
    float bottom;

    static ViewInFrame of(int width, int height, float scaleFactor = 0.33f)
    {
        const float side = scaleFactor * static_cast<float>(width);
        return {side, (static_cast<float>(height) - side) / 2.0f};
    }
    int x(float fx) const { return static_cast<int>(fx * side); }
    int y(float fy) const { return static_cast<int>(bottom + fy * side); }
};

// A frame's pixel at (x, y), y from the bottom row.
using PixelAt = std::function<float4(int x, int y)>;

// The six lit corners of the colour cube (black lies behind white in the default view), each
// read where the camera puts its node: the channels the corner has must stand well above those
// it lacks. Returns one line for each corner that does not show its colour.
inline std::vector<std::string> cornersNotShowingTheirColour(const Vexa::Mat4& viewProjection,
                                                             const ViewInFrame& view, const PixelAt& pixel)
{
    std::vector<std::string> faults;
    for (int corner = 1; corner < 7; ++corner) {
        const float node[3] = {float(corner & 1), float((corner >> 1) & 1), float((corner >> 2) & 1)};
        // A node's cube spans one hundredth of the colour cube upwards from the node.
        const Vexa::ViewPoint p =
            Vexa::projectToView(viewProjection, node[0] + 0.005f, node[1] + 0.005f, node[2] + 0.005f, 1);
        const float4 px = pixel(view.x(p.x), view.y(p.y));
        const float seen[3] = {px.x, px.y, px.z};
        float lowestOn = 1.0f, highestOff = 0.0f;
        for (int c = 0; c < 3; ++c) {
            if (node[c] > 0.0f)
                lowestOn = std::min(lowestOn, seen[c]);
            else
                highestOff = std::max(highestOff, seen[c]);
        }
        if (!(lowestOn > highestOff + 0.05f))
            faults.push_back("corner " + std::to_string(corner) + " shows (" + std::to_string(seen[0]) + ", " +
                             std::to_string(seen[1]) + ", " + std::to_string(seen[2]) + ")");
    }
    return faults;
}

// Points of the view clear of the hull, the axes and the lattice in the default view.
inline const std::vector<std::pair<float, float>>& backgroundPoints()
{
    static const std::vector<std::pair<float, float>> points{{0.95f, 0.95f}, {0.95f, 0.05f}, {0.05f, 0.05f}};
    return points;
}

} // namespace cubeview_test
