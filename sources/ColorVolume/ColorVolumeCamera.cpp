/*
 * Builds the matrices of the colour volume view. Small helpers make column-major translation,
 * scale, single-axis rotation, look-at and perspective matrices, and colorVolumeViewProjection
 * chains them using fixed constants and the block's rotation and zoom fields. projectToView then
 * pushes one colour through a finished matrix to find its pixel in a square view.
 */
#include "ColorVolumeCamera.h"

#include <cmath>

namespace Vexa {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kCubeEdge = 5.0f;
constexpr float kEyeDistance = 75.0f;
constexpr float kNearPlane = 0.3f;
constexpr float kFarPlane = 500.0f;
// At zoom 1 the view from distance 75 spans about 2 * 75 * tan(3.7°) ≈ 9.7 units across the
// origin, which is roughly enough for the edge-5 cube, whose diagonal is about 8.7.
constexpr float kFieldOfViewAtZoomOne = 7.4f;
// Offsets of the default view on top of the rotation fields.
constexpr float kRotationXBase = 135.0f;
constexpr float kRotationYOffset = -4.0f;
constexpr float kRotationZOffset = 45.0f;

float radians(float degrees) { return degrees * kPi / 180.0f; }

std::array<float, 3> normalized(const std::array<float, 3>& v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

std::array<float, 3> cross(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float dot(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A turn in the plane of axes a and b (a towards b by positive angles).
Mat4 planeRotation(int a, int b, float degrees)
{
    Mat4 r = identityMatrix();
    const float c = std::cos(radians(degrees));
    const float s = std::sin(radians(degrees));
    // For example, with a = 0, b = 1 and 90 degrees, column 0 becomes (0, 1), so the x axis turns
    // into y.
    r(a, a) = c;
    r(a, b) = -s;
    r(b, a) = s;
    r(b, b) = c;
    return r;
}

} // namespace

// Each entry is row r of a times column c of b, so applying a * b to a point runs b first.
Mat4 operator*(const Mat4& a, const Mat4& b)
{
    Mat4 p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a(r, k) * b(k, c);
            p(r, c) = sum;
        }
    return p;
}

Mat4 identityMatrix()
{
    // Mat4's array is value-initialised to zeros, so only the diagonal needs setting.
    Mat4 m;
    for (int i = 0; i < 4; ++i)
        m(i, i) = 1.0f;
    return m;
}

Mat4 translationMatrix(float x, float y, float z)
{
    Mat4 m = identityMatrix();
    m(0, 3) = x;
    m(1, 3) = y;
    m(2, 3) = z;
    return m;
}

Mat4 scaleMatrix(float x, float y, float z)
{
    Mat4 m = identityMatrix();
    m(0, 0) = x;
    m(1, 1) = y;
    m(2, 2) = z;
    return m;
}

Mat4 rotationXMatrix(float degrees) { return planeRotation(1, 2, degrees); }
// The axes are given as (2, 0) rather than (0, 2) so that positive angles turn z towards x, which
// is right-handed about y.
Mat4 rotationYMatrix(float degrees) { return planeRotation(2, 0, degrees); }
Mat4 rotationZMatrix(float degrees) { return planeRotation(0, 1, degrees); }

// The rotation rows are the side vector s, the corrected up u and the negated forward f, and the
// last column moves the eye to the origin. For example, eye (0, 0, 75), looking at the origin with
// up along y, gives f = (0, 0, -1), s = (1, 0, 0), u = (0, 1, 0) and a translation of (0, 0, -75).
Mat4 lookAtMatrix(const std::array<float, 3>& eye, const std::array<float, 3>& target, const std::array<float, 3>& up)
{
    const std::array<float, 3> f = normalized({target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]});
    const std::array<float, 3> s = normalized(cross(f, up));
    const std::array<float, 3> u = cross(s, f);
    Mat4 m = identityMatrix();
    for (int c = 0; c < 3; ++c) {
        m(0, c) = s[static_cast<std::size_t>(c)];
        m(1, c) = u[static_cast<std::size_t>(c)];
        m(2, c) = -f[static_cast<std::size_t>(c)];
    }
    m(0, 3) = -dot(s, eye);
    m(1, 3) = -dot(u, eye);
    m(2, 3) = dot(f, eye);
    return m;
}

Mat4 perspectiveMatrix(float fovYDegrees, float aspect, float nearPlane, float farPlane)
{
    // f is the cotangent of half the vertical angle; 7.4 degrees gives about 15.5.
    const float f = 1.0f / std::tan(radians(fovYDegrees) / 2.0f);
    Mat4 m;
    m(0, 0) = f / aspect;
    m(1, 1) = f;
    m(2, 2) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m(2, 3) = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
    // Copies -z into w, so the later divide by w makes the perspective; the rest of row 3 stays
    // zero.
    m(3, 2) = -1.0f;
    return m;
}

float colorVolumeFieldOfView(float zoom)
{
    // For example, zoom 2 gives 3.7 degrees and zoom 0 gives 14.8.
    return kFieldOfViewAtZoomOne / std::exp2(zoom - 1.0f);
}

void setDefaultCubeCamera(GuiSettings& gui)
{
    // The block holds the x and y parameters less their origins, 115 and 178 degrees.
    gui.cubeRotationX = 180.0f - 115.0f;
    gui.cubeRotationY = 180.0f - 178.0f;
    gui.cubeRotationZ = 2.0f;
    gui.cubeZoom = 1.0f;
}

Mat4 colorVolumeViewProjection(const GuiSettings& gui)
{
    // Read right to left: the translation puts the cube's centre at the origin, the turns follow,
    // and the scale comes last, so every turn pivots about the cube's centre.
    const Mat4 model = scaleMatrix(kCubeEdge, kCubeEdge, kCubeEdge) *
                       rotationYMatrix(gui.cubeRotationY + kRotationYOffset) *
                       rotationXMatrix(kRotationXBase - gui.cubeRotationX) *
                       rotationZMatrix(gui.cubeRotationZ + kRotationZOffset) * translationMatrix(-0.5f, -0.5f, -0.5f);
    const Mat4 view = lookAtMatrix({0.0f, 0.0f, kEyeDistance}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    const Mat4 flip = scaleMatrix(1.0f, -1.0f, 1.0f);
    // The aspect is fixed at 1, matching the square views that projectToView assumes.
    const Mat4 projection = perspectiveMatrix(colorVolumeFieldOfView(gui.cubeZoom), 1.0f, kNearPlane, kFarPlane);
    return projection * view * flip * model;
}

ViewPoint projectToView(const Mat4& viewProjection, float r, float g, float b, int edge)
{
    const float in[4] = {r, g, b, 1.0f};
    float clip[4];
    for (int row = 0; row < 4; ++row) {
        clip[row] = 0.0f;
        for (int c = 0; c < 4; ++c)
            clip[row] += viewProjection(row, c) * in[c];
    }
    // A w of zero or below, or NaN (which fails the > test), means the point is at or behind the
    // camera, so it gets no pixel.
    if (!(clip[3] > 0.0f))
        return {0.0f, 0.0f, false};
    const float x = clip[0] / clip[3];
    const float y = clip[1] / clip[3];
    const float z = clip[2] / clip[3];
    const float size = static_cast<float>(edge);
    // Clip coordinates from -1 to 1 map to 0 to edge; for example, x = 0 in a 512 view lands at
    // 256. visible only checks that the depth lies between the near and far planes, not that x and
    // y fall inside the view.
    return {(x + 1.0f) * 0.5f * size, (y + 1.0f) * 0.5f * size, z >= -1.0f && z <= 1.0f};
}

} // namespace Vexa
