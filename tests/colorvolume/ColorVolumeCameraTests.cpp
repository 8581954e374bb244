/*
 * Checks the cube view's camera against formulas written out here. colorVolumeViewProjection of
 * the default settings must equal a hand-built chain of scale, rotations, centring translation, y
 * flip, look-at and perspective. projectToView must put the cube's centre at the view's centre and
 * all eight corners inside the view. Zoom must scale the projected picture, and each rotation
 * field must move a projected corner.
 */
#include "ColorVolumeCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Vexa::GuiSettings;
using Vexa::Mat4;

// The monitoring block as the parameters' defaults fill it (rotations 180, 180 and 2, zoom 1).
GuiSettings defaultView()
{
    GuiSettings gui{};
    Vexa::setDefaultCubeCamera(gui);
    return gui;
}

void expectMatrixNear(const Mat4& a, const Mat4& b, float tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), tolerance) << "element (" << r << ", " << c << ")";
}

float distanceFromCentre(const Vexa::ViewPoint& p, int edge)
{
    // Pixel distance of a projected point from the view's centre at (edge/2, edge/2).
    return std::hypot(p.x - edge / 2.0f, p.y - edge / 2.0f);
}

TEST(ColorVolumeCamera, DefaultViewTurnsTheCube47AboutZ70AboutXAndMinus2AboutY)
{
    // Applied right to left: the cube's centre moves to the origin, then it turns about z, x and
    // y, then it is scaled by 5.
    const Mat4 expectedModel = Vexa::scaleMatrix(5, 5, 5) * Vexa::rotationYMatrix(-2.0f) * Vexa::rotationXMatrix(70.0f) *
                               Vexa::rotationZMatrix(47.0f) * Vexa::translationMatrix(-0.5f, -0.5f, -0.5f);
    // The model is y-flipped, then seen from 75 units up the z axis.
    const Mat4 expected = Vexa::perspectiveMatrix(7.4f, 1.0f, 0.3f, 500.0f) *
                          Vexa::lookAtMatrix({0, 0, 75}, {0, 0, 0}, {0, 1, 0}) * Vexa::scaleMatrix(1, -1, 1) *
                          expectedModel;
    expectMatrixNear(Vexa::colorVolumeViewProjection(defaultView()), expected, 1e-5f);
}

TEST(ColorVolumeCamera, ProjectionHasTheNearAndFarPlanesOfTheView)
{
    const Mat4 p = Vexa::perspectiveMatrix(7.4f, 1.0f, 0.3f, 500.0f);
    // The focal term is the cotangent of half the 7.4° field; 7.4·π/360 is that half angle in
    // radians.
    const float f = 1.0f / std::tan(7.4f * 3.14159265f / 360.0f);
    EXPECT_NEAR(p(0, 0), f, 1e-3f);
    EXPECT_NEAR(p(1, 1), f, 1e-3f);
    // With near 0.3 and far 500: (far+near)/(near−far) = 500.3/−499.7 ≈ −1.0012007, and
    // 2·far·near/(near−far) = 300/−499.7 ≈ −0.6003602.
    EXPECT_NEAR(p(2, 2), -1.0012007f, 1e-6f);
    EXPECT_NEAR(p(2, 3), -0.6003602f, 1e-6f);
    EXPECT_EQ(p(3, 2), -1.0f);
    EXPECT_EQ(p(3, 3), 0.0f);
}

TEST(ColorVolumeCamera, CubeCentreIsTheViewCentreAndTheWholeCubeIsInView)
{
    const Mat4 vp = Vexa::colorVolumeViewProjection(defaultView());
    const Vexa::ViewPoint centre = Vexa::projectToView(vp, 0.5f, 0.5f, 0.5f, 100);
    EXPECT_TRUE(centre.visible);
    EXPECT_NEAR(centre.x, 50.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 50.0f, 1e-3f);
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of corner give r, g and b, so corners 0 to 7 cover every vertex of the
        // unit cube.
        const Vexa::ViewPoint p =
            Vexa::projectToView(vp, float(corner & 1), float((corner >> 1) & 1), float((corner >> 2) & 1), 100);
        EXPECT_TRUE(p.visible) << corner;
        EXPECT_GT(p.x, 0.0f) << corner;
        EXPECT_LT(p.x, 100.0f) << corner;
        EXPECT_GT(p.y, 0.0f) << corner;
        EXPECT_LT(p.y, 100.0f) << corner;
    }
}

// Zoom z halves the field of view per unit: the cube's picture doubles from zoom 1 to 2 and
// halves from 1 to 0 (to within the perspective's depth differences, far below 1 %).
TEST(ColorVolumeCamera, ZoomTwoDoublesAndZoomZeroHalvesTheCube)
{
    constexpr int edge = 1000;
    GuiSettings one = defaultView();
    GuiSettings two = one;
    two.cubeZoom = 2.0f;
    GuiSettings zero = one;
    zero.cubeZoom = 0.0f;
    const struct {
        const GuiSettings* view;
        float ratio;
    } cases[] = {{&two, 2.0f}, {&zero, 0.5f}};
    for (const auto& c : cases)
        for (int corner = 0; corner < 8; ++corner) {
            const float r = float(corner & 1), g = float((corner >> 1) & 1), b = float((corner >> 2) & 1);
            const float base = distanceFromCentre(Vexa::projectToView(Vexa::colorVolumeViewProjection(one), r, g, b, edge), edge);
            const float zoomed =
                distanceFromCentre(Vexa::projectToView(Vexa::colorVolumeViewProjection(*c.view), r, g, b, edge), edge);
            // The allowed error is 0.5 % of the expected ratio.
            EXPECT_NEAR(zoomed / base, c.ratio, 0.005f * c.ratio) << "corner " << corner;
        }
}

TEST(ColorVolumeCamera, RotationFieldsTurnTheView)
{
    const Mat4 base = Vexa::colorVolumeViewProjection(defaultView());
    // The pointer to member lets one loop turn each of the three rotation fields by 30° in turn.
    for (float GuiSettings::*field : {&GuiSettings::cubeRotationX, &GuiSettings::cubeRotationY, &GuiSettings::cubeRotationZ}) {
        GuiSettings turned = defaultView();
        turned.*field += 30.0f;
        const Vexa::ViewPoint a = Vexa::projectToView(base, 1, 0, 0, 100);
        const Vexa::ViewPoint b = Vexa::projectToView(Vexa::colorVolumeViewProjection(turned), 1, 0, 0, 100);
        // The red corner must move more than one pixel in a 100-pixel view.
        EXPECT_GT(std::hypot(a.x - b.x, a.y - b.y), 1.0f);
    }
}

} // namespace
