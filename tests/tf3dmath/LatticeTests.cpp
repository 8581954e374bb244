#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DLattice.h"
#include "Modules/TF3D/TF3DVertexTransformation.h"

namespace Vexa::tf3d {
namespace {

float3 affine(float3 c)
{
    return make_float3(0.5f * c.x + 0.2f * c.y + 0.1f, -0.3f * c.y + 0.7f * c.z, 0.25f * c.x + 0.6f * c.z - 0.05f);
}

std::vector<float4> affineLattice(int n)
{
    std::vector<float4> nodes(latticeNodeCount(n));
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float3 v = affine(make_float3(latticeNodeCoordinate(i, n), latticeNodeCoordinate(j, n), latticeNodeCoordinate(k, n)));
                nodes[i + n * (j + n * k)] = make_float4(v.x, v.y, v.z, 1.0f);
            }
    return nodes;
}

void expectNear3(float3 a, float3 b, float tol, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Tetrahedral interpolation reproduces an affine map exactly, whatever the order of the
// fractions; a wrong corner on the path shows up as a swapped slope.
TEST(TF3DLattice, TetrahedralLookupIsExactForAffineMaps)
{
    const int n = 5;
    const std::vector<float4> nodes = affineLattice(n);
    const LatticeArray lattice{nodes.data(), n};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0.0f, kLatticeRange);
    for (int i = 0; i < 5000; ++i) {
        const float3 v = make_float3(u(rng), u(rng), u(rng));
        const float3 got = tetrahedralLookup(lattice, n, v);
        const float3 want = affine(v);
        ASSERT_NEAR(got.x, want.x, 1e-5f);
        ASSERT_NEAR(got.y, want.y, 1e-5f);
        ASSERT_NEAR(got.z, want.z, 1e-5f);
    }
    // Outside the lattice the components are looked up at its bounds.
    expectNear3(tetrahedralLookup(lattice, n, make_float3(-1.0f, 5.0f, 0.5f)), affine(make_float3(0.0f, kLatticeRange, 0.5f)), 1e-5f,
                "clamped");
    // A NaN or infinite component must still address a node of the lattice.
    expectNear3(tetrahedralLookup(lattice, n, make_float3(NAN, INFINITY, -INFINITY)), affine(make_float3(0.0f, kLatticeRange, 0.0f)),
                1e-5f, "non-finite");
}

TEST(TF3DLattice, GlobalBlendAppliesTheStageOnceThenPartlyAgain)
{
    const int n = 5;
    const std::vector<float4> nodes = affineLattice(n);
    const LatticeArray lattice{nodes.data(), n};
    TF3DSettings s = makeDefaultTF3DSettings();
    const float4 px = make_float4(0.3f, 0.6f, 0.9f, 0.2f);
    const float3 v = make_float3(px.x, px.y, px.z);

    s.globalBlend = 0.0f;
    float4 out = latticeExecPixel(lattice, n, px, s);
    expectNear3(make_float3(out.x, out.y, out.z), v, 0.0f, "blend 0 keeps the colour");
    EXPECT_EQ(out.w, 1.0f);

    s.globalBlend = 0.25f;
    out = latticeExecPixel(lattice, n, px, s);
    const float3 f = affine(v);
    expectNear3(make_float3(out.x, out.y, out.z), lerp3(v, f, 0.25f), 1e-6f, "blend 0.25");

    s.globalBlend = 1.5f;
    out = latticeExecPixel(lattice, n, px, s);
    expectNear3(make_float3(out.x, out.y, out.z), lerp3(f, affine(f), 0.5f), 1e-5f, "blend 1.5");
}

TEST(TF3DLattice, DirectEvaluationTakesOverAboveTheTopOfTheRange)
{
    // A lattice that is plainly not T makes the hand-over visible.
    const int n = 2;
    const std::vector<float4> nodes(latticeNodeCount(n), make_float4(0.5f, 0.5f, 0.5f, 1.0f));
    const LatticeArray lattice{nodes.data(), n};
    TF3DSettings s = makeDefaultTF3DSettings();
    s.globalDeltaSat = 0.4f;

    struct Case {
        float top, share;
    };
    for (const Case c : {Case{1.3f, 0.0f}, Case{1.368f, 0.0f}, Case{1.418f, 0.5f}, Case{1.468f, 1.0f}, Case{2.5f, 1.0f}}) {
        const float3 v = make_float3(0.4f, c.top, 0.2f);
        const float3 want = lerp3(make_float3(0.5f, 0.5f, 0.5f), vertexTransformation(v, s), c.share);
        expectNear3(latticeStageValue(lattice, n, v, s), want, 2e-6f, "hand-over");
    }
}

TEST(TF3DLattice, FullLatticeFollowsTheDirectTransformation)
{
    const int n = 128;
    TF3DSettings s = makeDefaultTF3DSettings();
    s.globalColorBoost = 1.2f;
    s.globalColorDensity = 0.3f;
    s.globalLowSat = 0.4f;
    s.summits[kSummitGreen].deltaHue = 0.05f;

    std::vector<float4> nodes(latticeNodeCount(n));
    fillLattice(nodes.data(), n, s);
    const LatticeArray lattice{nodes.data(), n};

    const float3 node = make_float3(latticeNodeCoordinate(10, n), latticeNodeCoordinate(100, n), latticeNodeCoordinate(64, n));
    expectNear3(tetrahedralLookup(lattice, n, node), vertexTransformation(node, s), 1e-6f, "exact at a node");

    // Between the nodes the error is that of interpolating at a 0.0116 spacing: tiny almost
    // everywhere, larger only where T bends sharply (near the grey axis, where hue-weighted
    // controls turn quickly, and near the cube's faces).
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> u(0.05f, 1.3f);
    std::vector<float> errors;
    for (int i = 0; i < 20000; ++i) {
        const float3 v = make_float3(u(rng), u(rng), u(rng));
        const float3 a = latticeStageValue(lattice, n, v, s);
        const float3 b = vertexTransformation(v, s);
        errors.push_back(std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)}));
    }
    std::sort(errors.begin(), errors.end());
    double mean = 0.0;
    for (float e : errors)
        mean += e / errors.size();
    EXPECT_LT(mean, 1e-4);
    EXPECT_LT(errors[errors.size() * 99 / 100], 1e-3f);
    EXPECT_LT(errors.back(), 5e-3f);

    // At and above 1.468 the value is T's own.
    const float3 high = make_float3(1.5f, 0.7f, 0.3f);
    expectNear3(latticeStageValue(lattice, n, high, s), vertexTransformation(high, s), 0.0f, "direct");
}

} // namespace
} // namespace Vexa::tf3d
