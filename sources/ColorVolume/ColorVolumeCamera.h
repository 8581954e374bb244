#pragma once
// The colour volume view's camera. Column vectors; matrices multiply right to left onto the
// point and are stored column by column, as OpenGL uniforms take them.
//
// The unit colour cube (red x, green y, blue z) is centred on the origin, turned about z, then
// x, then y, scaled to edge 5 and seen from (0, 0, 75) with a narrow perspective. The rotation
// fields of the monitoring block are the parameters less 115 and 178 degrees, so the default
// parameters (180, 180, 2) turn the cube 47 degrees about z, 70 about x and -2 about y.

#include "Modules/Gui/GuiSettings.h"

#include <array>

namespace Vexa {

struct Mat4 {
    std::array<float, 16> m{}; // column-major: element (row r, column c) at m[c * 4 + r]

    float& operator()(int r, int c) { return m[static_cast<std::size_t>(c * 4 + r)]; }
    float operator()(int r, int c) const { return m[static_cast<std::size_t>(c * 4 + r)]; }
};

Mat4 operator*(const Mat4& a, const Mat4& b);

Mat4 identityMatrix();
Mat4 translationMatrix(float x, float y, float z);
Mat4 scaleMatrix(float x, float y, float z);
// Right-handed turns by `degrees` about one axis.
Mat4 rotationXMatrix(float degrees);
Mat4 rotationYMatrix(float degrees);
Mat4 rotationZMatrix(float degrees);
Mat4 lookAtMatrix(const std::array<float, 3>& eye, const std::array<float, 3>& target, const std::array<float, 3>& up);
// OpenGL's perspective: vertical field of view in degrees, clip depth -1 ... 1.
Mat4 perspectiveMatrix(float fovYDegrees, float aspect, float nearPlane, float farPlane);

// The view's field of view: 7.4 degrees at zoom 1, halved by each unit of zoom above it.
float colorVolumeFieldOfView(float zoom);

// The block's camera fields as the parameters' defaults give them (rotations 180, 180 and 2
// degrees, zoom 1: the whole cube in the default view), for tools and tests that build a block
// without the parameters.
void setDefaultCubeCamera(GuiSettings& gui);

// uViewProj = projection * view * flip * model for the monitoring block's rotations and zoom.
Mat4 colorVolumeViewProjection(const GuiSettings& gui);

// Where a colour lands in a square view of `edge` pixels: x from the left, y from the bottom
// row (the read-back's and the working image's row order), and whether it is in front of the
// camera. For tests and tools that look for the cube in a rendered view.
struct ViewPoint {
    float x;
    float y;
    bool visible;
};
ViewPoint projectToView(const Mat4& viewProjection, float r, float g, float b, int edge);

} // namespace Vexa
