#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "Modules/TF3D/TF3DCubeEdge.h"
#include "Modules/TF3D/TF3DSpherical.h"

namespace Vexa::tf3d {
namespace {

double angleBetween(const double a[3], const double b[3])
{
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    return std::acos(dot / (la * lb));
}

// Points on the hexagon of coloured corners are their own edge point, so the edge angles follow
// from plain RGB geometry: seen from black against the grey direction, and seen from white
// against the direction back to black.
TEST(TF3DCubeEdge, AnglesOfTheHexagonPoints)
{
    const double corners[7][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    for (int k = 0; k < 6; ++k)
        for (double t : {0.0, 0.2, 0.5, 0.93}) {
            double q[3], fromWhite[3];
            for (int c = 0; c < 3; ++c) {
                q[c] = corners[k][c] + t * (corners[k + 1][c] - corners[k][c]);
                fromWhite[c] = q[c] - 1.0;
            }
            const double grey[3] = {1, 1, 1};
            const double down[3] = {-1, -1, -1};
            const float h = rgbToSpherical(make_float3(float(q[0]), float(q[1]), float(q[2]))).h;
            const CubeEdge edge = cubeEdgeAtHue(h);
            EXPECT_NEAR(edge.alpha, 1.046 * angleBetween(q, grey), 2e-5) << "sector " << k << " t " << t;
            EXPECT_NEAR(edge.beta, angleBetween(fromWhite, down), 2e-5) << "sector " << k << " t " << t;
        }
}

TEST(TF3DCubeEdge, NoNonNegativeColourLiesBeyondTheEdge)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 2.0f);
    for (int i = 0; i < 20000; ++i) {
        float3 c = make_float3(u(rng), u(rng), u(rng));
        // Every third colour sits on a face of the cube's cone, where s reaches the edge.
        if (i % 3 == 0)
            (i % 2 ? c.y : c.z) = 0.0f;
        const Spherical sp = rgbToSpherical(c);
        ASSERT_LE(sp.s, cubeEdgeAtHue(sp.h).alpha + 2e-6f) << c.x << " " << c.y << " " << c.z;
    }
}

} // namespace
} // namespace Vexa::tf3d
