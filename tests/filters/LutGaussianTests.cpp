#include "FilterTest.h"

#include "Filters/GaussianFilterLUT_Cuda.h"
#include "Filters/LutGaussianMath.h"

#include <cmath>

namespace filters_test {
namespace {

using Vexa::GaussianFilterLUT;
using Vexa::TexSurf3D;
using Vexa::lutgaussian::luminance;

constexpr int kSize = 12;
constexpr float kSigma = 1.5f;
constexpr int kRadius = 5;

// Smoothed luminance of node (i, j, k) along red, in double precision, mirroring the lattice at
// its ends as the volume's texture does.
double smoothedLuminanceAlongRed(Lattice& lattice, int i, int j, int k)
{
    double sum = 0, weights = 0;
    for (int t = -kRadius; t <= kRadius; ++t) {
        int at = i + t;
        at = at < 0 ? -at - 1 : (at >= lattice.n ? 2 * lattice.n - at - 1 : at);
        const double w = std::exp(-t * t / (2.0 * kSigma * kSigma));
        sum += w * luminance(lattice.at(at, j, k));
        weights += w;
    }
    return sum / weights;
}

Lattice passAlongRed(const Lattice& in)
{
    const TexSurf3D source(kDevice, kSize, kSize, kSize, 4);
    const TexSurf3D target(kDevice, kSize, kSize, kSize, 4);
    upload(in, source);
    EXPECT_EQ(Vexa::launchLutGaussianPass(0, kSize, kSize, kSize, source.surface(), target.surface(), kRadius, kSigma,
                                          nullptr),
              cudaSuccess);
    return download(target);
}

Lattice identityLattice()
{
    Lattice lattice(kSize);
    for (int k = 0; k < kSize; ++k)
        for (int j = 0; j < kSize; ++j)
            for (int i = 0; i < kSize; ++i)
                lattice.at(i, j, k) = make_float4(i / (kSize - 1.0f), j / (kSize - 1.0f), k / (kSize - 1.0f), 1);
    return lattice;
}

TEST_F(FilterTest, GreyNodesKeepTheirColourAndTakeTheSmoothedLuminance)
{
    Lattice in = identityLattice();
    // Tint the grey node's neighbours along red so only the luminance rule can reach it.
    for (int i = 0; i < kSize; ++i)
        if (i != 4)
            in.at(i, 4, 4).x += 0.3f;
    Lattice out = passAlongRed(in);
    const float4 grey = out.at(4, 4, 4);
    const double expected = smoothedLuminanceAlongRed(in, 4, 4, 4);
    EXPECT_FLOAT_EQ(grey.x, grey.y);
    EXPECT_FLOAT_EQ(grey.y, grey.z);
    EXPECT_NEAR(luminance(grey), expected, 1e-6);
    EXPECT_GT(luminance(grey), luminance(in.at(4, 4, 4)) + 0.05f);
    EXPECT_EQ(grey.w, 1.0f);
}

TEST_F(FilterTest, ADarkSmoothedColourBecomesGreyOfTheSmoothedLuminance)
{
    // Node (1, 0, 0) lies one step from grey, so its colour averages nodes 0 to 2 along red,
    // which carry no luminance; its luminance averages five nodes each way.
    Lattice in(kSize, make_float4(0.5f, 0.5f, 0.5f, 1));
    const float4 noLuminance = make_float4(1.0f, -0.27222872f / 0.67408174f, 0.0f, 1);
    for (int i = 0; i <= 2; ++i)
        in.at(i, 0, 0) = noLuminance;
    ASSERT_NEAR(luminance(noLuminance), 0.0f, 1e-7f);
    const float4 node = passAlongRed(in).at(1, 0, 0);
    const double expected = smoothedLuminanceAlongRed(in, 1, 0, 0);
    ASSERT_GT(expected, 0.05);
    EXPECT_NEAR(node.x, expected, 1e-6);
    EXPECT_NEAR(node.y, expected, 1e-6);
    EXPECT_NEAR(node.z, expected, 1e-6);
}

TEST_F(FilterTest, ColourSmoothingReachesAsFarAsTheNodeIsFromGrey)
{
    // Node (6, 4, 4) is two steps from grey: red neighbours three steps away must not tint it.
    Lattice in(kSize, make_float4(0.6f, 0.4f, 0.4f, 1));
    in.at(3, 4, 4) = in.at(9, 4, 4) = make_float4(0.4f, 0.6f, 0.4f, 1);
    const float4 node = passAlongRed(in).at(6, 4, 4);
    EXPECT_NEAR(node.y / node.x, 0.4f / 0.6f, 1e-6f);
}

TEST_F(FilterTest, SmoothingAUniformTableKeepsItAndItsVolumesGoWithTheDevice)
{
    const Lattice in(kSize, make_float4(0.7f, 0.2f, 0.1f, 1));
    const TexSurf3D source(kDevice, kSize, kSize, kSize, 4);
    TexSurf3D target(kDevice, kSize, kSize, kSize, 4);
    upload(in, source);
    GaussianFilterLUT filter(kDevice, kSize, kSize, kSize, kSigma);
    EXPECT_EQ(filter.radius(), kRadius);
    EXPECT_TRUE(GaussianFilterLUT::hasDeviceVolumes(kDevice));

    GaussianFilterLUT::releaseDeviceVolumes(kDevice);
    EXPECT_FALSE(GaussianFilterLUT::hasDeviceVolumes(kDevice));
    filter.apply(nullptr, source, target);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    Lattice out = download(target);
    for (const float4& node : out.nodes) {
        ASSERT_NEAR(node.x, 0.7f, 1e-6f);
        ASSERT_NEAR(node.y, 0.2f, 1e-6f);
        ASSERT_NEAR(node.z, 0.1f, 1e-6f);
    }
}

} // namespace
} // namespace filters_test
