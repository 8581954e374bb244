/*
 * Checks the Gaussian filter at two levels. At the top it checks how sigma picks the downsample
 * factor, working sigma, radius and extra tiles, and what a whole blur does at zero sigma and at
 * odd sizes through the pyramid. Below that it checks single passes against a double-precision row
 * convolution, plus the half-resolution enlarge and decimate kernels. Column passes get a
 * transposed image and are transposed back, so the row reference serves both directions.
 */
#include "FilterTest.h"

#include "Filters/GaussianFilter_Cuda.h"
#include "Filters/SpatialFilterPool_Cuda.h"

#include <algorithm>
#include <cmath>

namespace filters_test {
namespace {

using Vexa::GaussianFilter;
using Vexa::TexSurf;

TEST_F(FilterTest, SigmaChoosesResolutionAndRadius)
{
    struct Case {
        float sigma;
        int factor;
        float workingSigma;
        int radius;
        int extraTiles;
    };
    // Read from the table: below 20 there is no downsampling and the radius is 3·sigma rounded up
    // (0.2 → 1, 19.9 → 60). From 20 up, the factor is 2, 4 or 8 and the working sigma is sigma
    // divided by the factor (39.9 → 19.95). The factor stops at 8, so 30000 gives 3750 and radius
    // 11250, and 11250 / 1024 = 10 extra tiles.
    const Case cases[] = {
        {0.2f, 0, 0.2f, 1, 0},     {10.0f, 0, 10.0f, 30, 0},  {19.9f, 0, 19.9f, 60, 0},
        {20.0f, 2, 10.0f, 30, 0},  {39.9f, 2, 19.95f, 60, 0}, {40.0f, 4, 10.0f, 30, 0},
        {80.0f, 8, 10.0f, 30, 0},  {159.9f, 8, 19.9875f, 60, 0}, {30000.0f, 8, 3750.0f, 11250, 10},
    };
    Vexa::CudaSpatialFilterPool pool(kDevice);
    // A single filter is retuned through setSigma for every case, so each row also checks that the
    // previous setting leaves nothing behind.
    GaussianFilter filter(kDevice, pool, 16, 16, 1.0f);
    for (const Case& c : cases) {
        filter.setSigma(c.sigma);
        EXPECT_EQ(filter.downsampleFactor(), c.factor) << c.sigma;
        EXPECT_FLOAT_EQ(filter.workingSigma(), c.workingSigma) << c.sigma;
        EXPECT_EQ(filter.radius(), c.radius) << c.sigma;
        EXPECT_EQ(filter.extraTiles(), c.extraTiles) << c.sigma;
    }
}

// Only the three colour channels are read; alpha is handled on its own.
float channel(const float4& c, int i) { return i == 0 ? c.x : (i == 1 ? c.y : c.z); }

// The row pass computed directly in double precision: the clamped neighbourhood within one
// tile, then, for radii beyond it, taps inside the image and the Gaussian's remaining mass at
// the first tap past each edge.
Image referenceRowPass(const Image& in, int radius, double sigma)
{
    // Must match the kernel's tile width: the launches pass radius / 1024 as their extra tiles.
    constexpr int tile = 1024;
    // Normalised Gaussian density; 2.50662827463 is √(2π).
    const auto weight = [&](int i) { return std::exp(-i * double(i) / (2 * sigma * sigma)) / (sigma * 2.50662827463); };
    // The Gaussian's mass from i outwards, 0.5·erfc(i / (σ√2)). It stands in for every tap the far
    // loop cannot reach past the edge.
    const auto tail = [&](int i) { return 0.5 * std::erfc(i / (sigma * std::sqrt(2.0))); };
    Image out(in.width, in.height);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            // Within the near neighbourhood, taps beyond the image repeat the edge pixel.
            const auto colour = [&](int at) { return in.at(std::clamp(at, 0, in.width - 1), y); };
            double sum[3] = {0, 0, 0}, weights = 0;
            const auto add = [&](double w, const float4& c) {
                for (int k = 0; k < 3; ++k)
                    sum[k] += w * channel(c, k);
                weights += w;
            };
            // The near taps cover at most one tile on each side.
            const int near = std::min(radius, tile);
            for (int i = -near; i <= near; ++i)
                add(weight(i), colour(x + i));
            // Far taps run from 1025 to the radius on each side. At the first tap outside the
            // image the tail mass is added once, at the clamped edge colour, and the loop stops.
            for (int side : {-1, 1})
                for (int i = tile + 1; i <= radius; ++i) {
                    const int at = x + side * i;
                    if (at < 0 || at >= in.width) {
                        add(tail(i), colour(at));
                        break;
                    }
                    add(weight(i), colour(at));
                }
            // Colours are divided by the total weight. Alpha holds 1 / weights, so the test also
            // compares the kernel's alpha to that inverse weight.
            out.at(x, y) = make_float4(sum[0] / weights, sum[1] / weights, sum[2] / weights, 1 / weights);
        }
    return out;
}

// Output is in.height wide, and out(x, y) = in(y, x).
Image transposed(const Image& in)
{
    return Image::generated(in.height, in.width, [&](int x, int y) { return in.at(y, x); });
}

Image wavyImage(int width, int height)
{
    return Image::generated(width, height, [](int x, int y) {
        return make_float4(std::sin(0.05f * x + y), 0.5f + 0.4f * std::cos(0.013f * x * (y + 1)), (x % 17) / 16.0f, 1);
    });
}

// Runs one pass of the kernel over `in`; along columns the image is handed over transposed so
// one row reference serves both passes.
Image runPass(bool alongColumns, const Image& rows, int radius, float sigma)
{
    // For a column pass the image is transposed first, so the device rows are the original
    // columns.
    const Image in = alongColumns ? transposed(rows) : rows;
    const TexSurf source(kDevice, in.width, in.height, 4);
    const TexSurf target(kDevice, in.width, in.height, 4);
    upload(in, source);
    // Extra tiles come from integer division, as in the filter: radius 8 → 0 and radius 2100 → 2.
    EXPECT_EQ(Vexa::launchGaussianPass(alongColumns, in.width, in.height, source.texture(), target.surface(), radius,
                                       sigma, radius / 1024, nullptr),
              cudaSuccess);
    const Image out = download(target);
    return alongColumns ? transposed(out) : out;
}

void expectClose(const Image& actual, const Image& expected, float tolerance)
{
    float worst = 0;
    int worstX = 0, worstY = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const float4 a = actual.at(x, y), e = expected.at(x, y);
            const float d = std::max({std::fabs(a.x - e.x), std::fabs(a.y - e.y), std::fabs(a.z - e.z),
                                      std::fabs(a.w - e.w)});
            // Written as !(d <= worst) so that a NaN difference also counts as worst and then
            // fails the EXPECT_LE.
            if (!(d <= worst)) {
                worst = d;
                worstX = x;
                worstY = y;
            }
        }
    EXPECT_LE(worst, tolerance) << "worst pixel (" << worstX << ", " << worstY << ")";
}

TEST_F(FilterTest, PassesMatchADirectConvolutionAcrossBlocks)
{
    // 1500 columns span several blocks, so taps near block seams must read their neighbours; the
    // three rows give the column pass something to transpose.
    const Image rows = wavyImage(1500, 3);
    const Image expected = referenceRowPass(rows, 8, 2.5);
    for (bool alongColumns : {false, true}) {
        SCOPED_TRACE(alongColumns ? "columns" : "rows");
        // Texel centres in normalised coordinates carry the float rounding of the position
        // (about 1e-4 texel at x = 1500), which the stand-in's exact filtering passes on.
        expectClose(runPass(alongColumns, rows, 8, 2.5f), expected, 2e-5f);
    }
}

TEST_F(FilterTest, RadiiBeyondOneTileEndAtTheEdgeWithTheTailMass)
{
    // With radius 2100 on 2600 pixels, almost every pixel reaches an edge inside the far taps, so
    // the tail-mass path is exercised nearly everywhere.
    const Image rows = wavyImage(2600, 1);
    constexpr float sigma = 700.0f;
    const int radius = 2100; // two extra tiles
    expectClose(runPass(false, rows, radius, sigma), referenceRowPass(rows, radius, sigma), 3e-5f);
}

TEST_F(FilterTest, ZeroSigmaCopiesTheInput)
{
    Vexa::CudaSpatialFilterPool pool(kDevice);
    const Image in = wavyImage(21, 13);
    DeviceImage input(in);
    TexSurf target(kDevice, 21, 13, 4);
    GaussianFilter filter(kDevice, pool, 21, 13, 0.0f);
    filter.apply(nullptr, input.get(), target);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    // Tolerance 0: with sigma 0 the output must equal the input exactly.
    expectClose(download(target), in, 0.0f);
}

TEST_F(FilterTest, OddSizesThroughThePyramidLeaveTheLastColumnAndRow)
{
    constexpr int width = 9, height = 7;
    constexpr float marker = 9.0f;
    // Every pixel is 0.5 except the last column and last row, which hold 9. A uniform area blurs
    // to itself, so any spill from the marker pixels would show.
    const Image in = Image::generated(width, height, [&](int x, int y) {
        const float v = (x == width - 1 || y == height - 1) ? marker : 0.5f;
        return make_float4(v, v, v, 1);
    });
    Vexa::CudaSpatialFilterPool pool(kDevice);
    DeviceImage input(in);
    TexSurf target(kDevice, width, height, 4);
    GaussianFilter filter(kDevice, pool, width, height, 20.0f);
    // Sigma 20 takes the factor-2 path, so 9x7 goes through a half-resolution level with odd
    // sizes.
    ASSERT_EQ(filter.downsampleFactor(), 2);
    filter.apply(nullptr, input.get(), target);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    const Image out = download(target);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool untouched = x == width - 1 || y == height - 1;
            // The test expects the last column and row to keep 9 exactly and every other pixel to
            // stay at 0.5.
            EXPECT_NEAR(out.at(x, y).y, untouched ? marker : 0.5f, 1e-6f) << x << ", " << y;
        }
}

TEST_F(FilterTest, EnlargementInterpolatesTowardsRightAndLowerNeighbours)
{
    // The value is x + 10y, so an output can be traced back to its source texels.
    const Image small = Image::generated(3, 2, [](int x, int y) { return make_float4(x + 10 * y, 0, 0, 0); });
    const TexSurf source(kDevice, 3, 2, 4);
    const TexSurf target(kDevice, 7, 5, 4);
    upload(small, source);
    // The -1 prefill shows which texels the enlargement never writes.
    upload(Image(7, 5, make_float4(-1, -1, -1, -1)), target);
    ASSERT_EQ(Vexa::launchHalfResUp(3, 2, source.texture(), target.surface(), nullptr), cudaSuccess);
    const Image out = download(target);
    EXPECT_FLOAT_EQ(out.at(0, 0).x, 0.0f);
    // Even output positions copy texel (x/2, y/2), and odd positions average towards the next
    // texel: (1, 0) = (0 + 1) / 2 = 0.5, and (3, 1) = (1 + 2 + 11 + 12) / 4 = 6.5.
    EXPECT_FLOAT_EQ(out.at(1, 0).x, 0.5f);
    EXPECT_FLOAT_EQ(out.at(2, 1).x, 6.0f);
    EXPECT_FLOAT_EQ(out.at(3, 1).x, 6.5f);
    EXPECT_FLOAT_EQ(out.at(5, 3).x, 12.0f); // clamped at both edges
    EXPECT_FLOAT_EQ(out.at(5, 3).w, 1.0f);
    // Only 2·3 by 2·2 texels are written, so column 6 and row 4 keep -1.
    EXPECT_FLOAT_EQ(out.at(6, 0).x, -1.0f);
    EXPECT_FLOAT_EQ(out.at(0, 4).x, -1.0f);
}

TEST_F(FilterTest, DecimationTakesEveryOtherTexelWithoutAveraging)
{
    const Image large = Image::generated(6, 4, [](int x, int y) { return make_float4(x + 10 * y, 0, 0, 1); });
    const TexSurf source(kDevice, 6, 4, 4);
    const TexSurf target(kDevice, 3, 2, 4);
    upload(large, source);
    // The launch is given the target's size of 3x2 and reads source texel (2x, 2y).
    ASSERT_EQ(Vexa::launchHalfResDown(3, 2, source.texture(), target.surface(), nullptr), cudaSuccess);
    const Image out = download(target);
    EXPECT_FLOAT_EQ(out.at(0, 0).x, 0.0f);
    // (2, 1) reads source texel (4, 2) = 4 + 20 = 24 exactly; any averaging with neighbours would
    // show.
    EXPECT_FLOAT_EQ(out.at(2, 1).x, 24.0f);
}

} // namespace
} // namespace filters_test
