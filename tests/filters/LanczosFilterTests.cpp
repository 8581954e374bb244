#include "FilterTest.h"

#include "Filters/LanczosFilter_Cuda.h"
#include "Filters/LanczosMath.h"
#include "Filters/SpatialFilterPool_Cuda.h"

#include <cmath>

namespace filters_test {
namespace {

using Vexa::LanczosFilter;
using Vexa::TexSurf;

Image patterned(int width, int height)
{
    return Image::generated(width, height, [](int x, int y) {
        return make_float4(std::sin(0.7f * x) + y, 0.25f * x - y, std::cos(1.3f * y) * x, 0.5f + 0.01f * x);
    });
}

// Within `tolerance` relative to the larger of 1 and the expected value.
void expectEqualImages(const Image& actual, const Image& expected, float tolerance)
{
    const auto near = [&](float a, float e) { return std::fabs(a - e) <= tolerance * std::fmax(1.0f, std::fabs(e)); };
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const float4 a = actual.at(x, y), e = expected.at(x, y);
            ASSERT_TRUE(near(a.x, e.x) && near(a.y, e.y) && near(a.z, e.z) && near(a.w, e.w))
                << "(" << x << ", " << y << "): " << a.x << " " << a.y << " " << a.z << " " << a.w << " instead of "
                << e.x << " " << e.y << " " << e.z << " " << e.w;
        }
}

TEST_F(FilterTest, LanczosAtScaleOneCopiesThroughTheSurface)
{
    const Image in = patterned(37, 11);
    Vexa::CudaSpatialFilterPool pool(kDevice);
    TexSurf image(kDevice, 37, 11, 4);
    upload(in, image);
    LanczosFilter filter(kDevice, pool, 37, 11, make_float2(1, 1));
    filter.resampleInPlace(nullptr, image);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    // The copy back reads the scratch texture at normalised texel centres, whose rounding the
    // stand-in's exact filtering turns into a trace of the neighbour.
    expectEqualImages(download(image), in, 1e-5f);
}

TEST_F(FilterTest, LanczosFromATextureAtScaleOneGivesTheFourTexelMean)
{
    constexpr int width = 9, height = 6;
    const Image in = patterned(width, height);
    const TexSurf source(kDevice, width, height, 4, cudaAddressModeBorder, false);
    const TexSurf target(kDevice, width, height, 4);
    upload(in, source);
    Vexa::CudaSpatialFilterPool pool(kDevice);
    LanczosFilter filter(kDevice, pool, width, height, make_float2(1, 1));
    filter.resample(nullptr, source.texture(), target.surface());
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    const auto texel = [&](int x, int y) {
        return x < 0 || y < 0 ? make_float4(0, 0, 0, 0) : in.at(x, y); // border addressing reads 0
    };
    const Image expected = Image::generated(width, height, [&](int x, int y) {
        const float4 a = texel(x - 1, y - 1), b = texel(x, y - 1), c = texel(x - 1, y), d = texel(x, y);
        return make_float4((a.x + b.x + c.x + d.x) / 4, (a.y + b.y + c.y + d.y) / 4, (a.z + b.z + c.z + d.z) / 4,
                           (a.w + b.w + c.w + d.w) / 4);
    });
    expectEqualImages(download(target), expected, 2e-6f);
}

TEST_F(FilterTest, LanczosWindowHoldsEveryTapThatCanWeigh)
{
    using namespace Vexa::lanczos;
    EXPECT_EQ(lastTap(halfWidth(0.5f)) - firstTap(halfWidth(0.5f)) + 1, 12);
    EXPECT_EQ(lastTap(halfWidth(1.0f)) - firstTap(halfWidth(1.0f)) + 1, 6);
    EXPECT_EQ(lastTap(halfWidth(2.0f)) - firstTap(halfWidth(2.0f)) + 1, 6);

    // Halving: output x sits at source 2x + 0.5, so texel 2x + 6 (kernel argument 2.75) weighs
    // and texel 2x − 6 (argument −3.25) does not.
    constexpr int width = 40, outputX = 8;
    const auto responseTo = [&](int impulseAt) {
        Image in(width, 1, make_float4(0, 0, 0, 0));
        in.at(impulseAt, 0) = make_float4(1, 1, 1, 1);
        TexSurf image(kDevice, width, 1, 4);
        upload(in, image);
        Vexa::CudaSpatialFilterPool pool(kDevice);
        LanczosFilter filter(kDevice, pool, width, 1, make_float2(0.5f, 1.0f), 4, cudaBoundaryModeZero);
        filter.resampleInPlace(nullptr, image);
        return download(image).at(outputX, 0).x;
    };
    EXPECT_GT(std::fabs(responseTo(2 * outputX + 6)), 1e-3f);
    EXPECT_EQ(responseTo(2 * outputX - 6), 0.0f);
}

TEST_F(FilterTest, LanczosSkipsDestinationsOutsideTheImage)
{
    constexpr int width = 12, height = 5;
    const Image in = patterned(width, height);
    Vexa::CudaSpatialFilterPool pool(kDevice);
    TexSurf image(kDevice, width, height, 4);
    upload(in, image);
    LanczosFilter filter(kDevice, pool, width, height, make_float2(1, 1));
    filter.setTransform(make_float2(1, 1), make_float2(3.7f, -1.2f));
    filter.resampleInPlace(nullptr, image);
    const Image out = download(image);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int fromX = x - 3, fromY = y + 1;
            const bool written = fromX >= 0 && fromY < height;
            const float4 expected = written ? in.at(fromX, fromY) : make_float4(0, 0, 0, 0);
            ASSERT_NEAR(out.at(x, y).x, expected.x, 1e-6f) << x << ", " << y;
            ASSERT_NEAR(out.at(x, y).w, expected.w, 1e-6f) << x << ", " << y;
        }
}

} // namespace
} // namespace filters_test
