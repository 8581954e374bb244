/*
 * Runs the frequency split's kernels on device buffers and checks two things. Blurring,
 * subtracting and then adding the detail back must return every colour channel within 1e-6, with
 * alpha written as 1. The surface form of the add must read texels beyond a smaller surface as
 * zero. Packed images live in DeviceImage buffers, the blur lands in a TexSurf, and the Gaussian
 * filter takes its passes from a spatial filter pool that must outlive it.
 */
#include "FilterTest.h"

#include "Filters/GaussianFilter_Cuda.h"
#include "Filters/SpatialFilterPool_Cuda.h"
#include "Kernels/SpatialKernels_Cuda.h"

#include <cmath>

namespace filters_test {
namespace {

// The frequency split as the pipeline runs it: D ← W, B ← blur(D), W ← B, D ← D − W; a stage
// would run on W here; W ← W + D. With no stage in between the image must come back.
TEST_F(FilterTest, SplittingAndAddingBackRestoresTheImage)
{
    // Odd sizes on both axes, so neither dimension divides evenly into blocks or half-resolution
    // levels.
    constexpr int width = 45, height = 29;
    // Negative, fractional and integer-stepped channels, with alpha 0.25, so the test shows that
    // alpha is rewritten and not carried through.
    const Image in = Image::generated(width, height, [](int x, int y) {
        return make_float4(std::sin(0.3f * x) * 2, std::fmod(0.37f * x * y, 1.0f), (x + y) % 5 - 2.0f, 0.25f);
    });
    DeviceImage working(in);
    DeviceImage detail(Image(width, height));
    Vexa::CudaSpatialFilterPool pool(kDevice);
    Vexa::TexSurf blurred(kDevice, width, height, 4);
    Vexa::GaussianFilter filter(kDevice, pool, width, height, 3.0f);

    // The copy must come first: `detail` has to hold the original before `working` is overwritten
    // with the low band.
    ASSERT_EQ(Vexa::launchWriteBuffToBuff(width, height, working.get(), detail.get(), nullptr), cudaSuccess);
    filter.apply(nullptr, detail.get(), blurred);
    ASSERT_EQ(Vexa::launchWriteTextureToBuff(width, height, blurred.texture(), working.get(), nullptr), cudaSuccess);
    // After this step `detail` holds original minus blur and `working` holds the blur.
    ASSERT_EQ(Vexa::launchSubFilter(width, height, detail.get(), working.get(), nullptr), cudaSuccess);

    const Image low = working.download();
    // With sigma 3 the low band at (10, 10) must move by more than 0.01 from the input; otherwise
    // the split would be an identity and the round trip would prove nothing.
    EXPECT_GT(std::fabs(low.at(10, 10).x - in.at(10, 10).x), 0.01f) << "the low band is blurred";
    const Image high = detail.download();
    // The inputs carry alpha 0.25, yet the test expects the high band's alpha to be exactly 1.
    EXPECT_EQ(high.at(3, 4).w, 1.0f);

    // working + detail = low + (original − low), so only float rounding should separate the result
    // from the input.
    ASSERT_EQ(Vexa::launchAddFilter(width, height, detail.get(), working.get(), nullptr), cudaSuccess);
    const Image out = working.download();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            ASSERT_NEAR(out.at(x, y).x, in.at(x, y).x, 1e-6f) << x << ", " << y;
            ASSERT_NEAR(out.at(x, y).y, in.at(x, y).y, 1e-6f) << x << ", " << y;
            ASSERT_NEAR(out.at(x, y).z, in.at(x, y).z, 1e-6f) << x << ", " << y;
            ASSERT_EQ(out.at(x, y).w, 1.0f);
        }
}

// A 2x1 surface is added into a 3x2 buffer of tens. At (1, 0) the z channel becomes 10 + 3 = 13.
// At (2, 0) and (0, 1), which lie past the surface's width and height, 0 is added and the value
// stays 10. Alpha is expected to be 1 even though the buffer holds 0 and the surface holds 9.
TEST_F(FilterTest, SurfaceAddReadsZeroOutsideTheSurface)
{
    const Vexa::TexSurf small(kDevice, 2, 1, 4);
    upload(Image(2, 1, make_float4(1, 2, 3, 9)), small);
    DeviceImage target(Image(3, 2, make_float4(10, 10, 10, 0)));
    ASSERT_EQ(Vexa::launchAddFilter(3, 2, small.surface(), target.get(), nullptr), cudaSuccess);
    const Image out = target.download();
    EXPECT_FLOAT_EQ(out.at(1, 0).z, 13.0f);
    EXPECT_FLOAT_EQ(out.at(2, 0).x, 10.0f);
    EXPECT_FLOAT_EQ(out.at(0, 1).y, 10.0f);
    EXPECT_FLOAT_EQ(out.at(0, 1).w, 1.0f);
}

} // namespace
} // namespace filters_test
