#include "FilterTest.h"

#include "Filters/LanczosFilter_Cuda.h"
#include "Filters/LanczosMath.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <cstring>
#include <string>

namespace filters_test {
namespace {

using Vexa::LanczosFilter;
using Vexa::TexSurf;

// The passes' intermediate for a source of this size.
TexSurf passFor(int width, int height) { return TexSurf(kDevice, width, Vexa::lanczos::passRows(height), 4); }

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

// Lanczos-3 in double precision, at source position u − i.
double lanczosWeight(double t)
{
    const auto sinc = [](double z) { return z == 0.0 ? 1.0 : std::sin(M_PI * z) / (M_PI * z); };
    return std::fabs(t) < 3.0 ? sinc(t) * sinc(t / 3.0) : 0.0;
}

// The direct 2D window sum, Σ w(x)·w(y)·c / Σ w(x)·w(y) over every tap that can weigh, for the
// output (x, y); `source(i, j)` gives the tap at integer position (i, j).
template <class Source>
std::array<double, 4> directSum(int x, int y, float2 scale, Source source)
{
    const auto window = [](int at, float s, int& first, int& last, double& u, double& a) {
        a = std::min(1.0, static_cast<double>(s));
        u = (at + 0.5) / s - 0.5;
        first = static_cast<int>(std::floor(u - 3.0 / a)) - 1;
        last = static_cast<int>(std::ceil(u + 3.0 / a)) + 1;
    };
    int firstX, lastX, firstY, lastY;
    double u, v, ax, ay;
    window(x, scale.x, firstX, lastX, u, ax);
    window(y, scale.y, firstY, lastY, v, ay);
    std::array<double, 4> sum{};
    double weightSum = 0.0;
    for (int j = firstY; j <= lastY; ++j)
        for (int i = firstX; i <= lastX; ++i) {
            const double w = lanczosWeight(ax * (i - u)) * lanczosWeight(ay * (j - v));
            const std::array<double, 4> c = source(i, j);
            for (int k = 0; k < 4; ++k)
                sum[k] += w * c[k];
            weightSum += w;
        }
    for (double& value : sum)
        value /= weightSum;
    return sum;
}

// The two passes in float against the direct 2D sum in double. Both are the same weighted mean,
// so they differ by float rounding: a source position (below 512 here) is rounded by up to 2⁻¹⁶
// texel, which shifts its whole window by as much and, on this image (values changing by at
// most 0.4 a texel), moves a result by up to 6e-6; the weights' own rounding and each pass's
// sum of at most 32 terms, whose magnitudes the negative lobes raise by under a half, add a
// few 1e-6 more. 2e-5 stays above that and far below what a wrong tap or weight gives.
TEST_F(FilterTest, LanczosTwoPassesMatchTheDirectWindowSum)
{
    struct Case {
        const char* what;
        float2 scale, offset;
    };
    const Case cases[] = {{"shrink", make_float2(0.67f, 0.67f), make_float2(20.6f, 6.3f)},
                          {"small and unequal", make_float2(0.19f, 0.41f), make_float2(-7.9f, 0.0f)},
                          {"enlarge", make_float2(1.7f, 2.0f), make_float2(0.0f, -5.5f)}};
    constexpr int width = 61, height = 27;
    constexpr double tolerance = 2e-5;
    const Image in = Image::generated(width, height, [](int x, int y) {
        return make_float4(std::sin(0.4f * x + 0.3f * y), 0.5f + 0.5f * std::cos(0.21f * x * y / 27.0f),
                           0.02f * static_cast<float>(x - y), 1.0f);
    });
    const auto texel = [&](int i, int j) {
        const float4 c = in.at(i, j);
        return std::array<double, 4>{c.x, c.y, c.z, c.w};
    };
    const auto clamped = [&](int i, int j) {
        return texel(std::clamp(i, 0, width - 1), std::clamp(j, 0, height - 1));
    };
    const auto zeroOutside = [&](int i, int j) {
        return i < 0 || j < 0 || i >= width || j >= height ? std::array<double, 4>{} : texel(i, j);
    };
    // A linear fetch at an integer position: the mean of the four texels around that corner.
    const auto cornerMean = [&](int i, int j) {
        std::array<double, 4> mean{};
        for (const auto& [di, dj] : {std::pair{-1, -1}, {0, -1}, {-1, 0}, {0, 0}}) {
            const auto c = zeroOutside(i + di, j + dj);
            for (int k = 0; k < 4; ++k)
                mean[k] += c[k] / 4.0;
        }
        return mean;
    };
    const TexSurf surfaceSource(kDevice, width, height, 4);
    const TexSurf textureSource(kDevice, width, height, 4, cudaAddressModeBorder, false);
    const TexSurf pass = passFor(width, height);
    upload(in, surfaceSource);
    upload(in, textureSource);
    for (const Case& c : cases) {
        const auto check = [&](const std::string& form, auto launch, auto source) {
            SCOPED_TRACE(std::string(c.what) + ", " + form);
            const TexSurf target(kDevice, width, height, 4);
            upload(Image(width, height, make_float4(-1, -1, -1, -1)), target);
            ASSERT_EQ(launch(target.surface()), cudaSuccess);
            const Image out = download(target);
            const int shiftX = static_cast<int>(c.offset.x), shiftY = static_cast<int>(c.offset.y);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const float4 got = out.at(x, y);
                    const int fromX = x - shiftX, fromY = y - shiftY;
                    if (fromX < 0 || fromX >= width || fromY < 0 || fromY >= height) {
                        ASSERT_EQ(got.x, -1.0f) << "written outside the shifted output at " << x << ", " << y;
                        continue;
                    }
                    const std::array<double, 4> expected = directSum(fromX, fromY, c.scale, source);
                    const float values[] = {got.x, got.y, got.z, got.w};
                    for (int k = 0; k < 4; ++k)
                        ASSERT_NEAR(values[k], expected[k], tolerance) << "channel " << k << " at " << x << ", " << y;
                }
        };
        check(
            "surface, clamped",
            [&](cudaSurfaceObject_t target) {
                return Vexa::launchLanczosFromSurface(width, height, surfaceSource.surface(), height, pass.surface(),
                                                      target, c.scale, c.offset, cudaBoundaryModeClamp, nullptr);
            },
            clamped);
        check(
            "surface, zero outside",
            [&](cudaSurfaceObject_t target) {
                return Vexa::launchLanczosFromSurface(width, height, surfaceSource.surface(), height, pass.surface(),
                                                      target, c.scale, c.offset, cudaBoundaryModeZero, nullptr);
            },
            zeroOutside);
        check(
            "texture",
            [&](cudaSurfaceObject_t target) {
                return Vexa::launchLanczosFromTexture(width, height, textureSource.texture(), height, pass.surface(),
                                                      target, c.scale, c.offset, nullptr);
            },
            cornerMean);
    }
}

// The composite shrinks the frame without copying it into a surface first: its horizontal pass
// must read the packed frame as a surface copy of it with clamp addressing reads, the host path
// (which fetches whole rows) as the kernel, past every edge.
TEST_F(FilterTest, LanczosHorizontalPassReadsAFrameAsItsClampedSurface)
{
    constexpr int width = 41, height = 13;
    const Image in = patterned(width, height);
    TexSurf surface(kDevice, width, height, 4);
    upload(in, surface);
    const DeviceImage frame(in);
    const TexSurf pass = passFor(width, height);
    const Image untouched(width, Vexa::lanczos::passRows(height), make_float4(-7, -7, -7, -7));
    const std::pair<float2, float2> transforms[] = {{make_float2(0.67f, 0.67f), make_float2(13.5f, 2.1f)},
                                                    {make_float2(1.7f, 1.0f), make_float2(-6.9f, 0.0f)},
                                                    {make_float2(0.3f, 0.5f), make_float2(0.0f, 0.0f)}};
    for (const auto& [scale, offset] : transforms) {
        const auto horizontal = [&](bool fromFrame, bool hostPaths) {
            ondrelle_standin::hooks::useHostPaths(hostPaths);
            upload(untouched, pass);
            EXPECT_EQ(fromFrame ? Vexa::launchLanczosHorizontalFromBuffer(width, height, frame.get(), width, height,
                                                                          pass.surface(), scale, offset, nullptr)
                                : Vexa::launchLanczosHorizontal(width, height, surface.surface(), height,
                                                                pass.surface(), scale, offset, cudaBoundaryModeClamp,
                                                                nullptr),
                      cudaSuccess);
            ondrelle_standin::hooks::useHostPaths(true);
            return download(pass).pixels;
        };
        const std::vector<float4> expected = horizontal(false, false);
        for (const bool hostPaths : {false, true}) {
            const std::vector<float4> actual = horizontal(true, hostPaths);
            EXPECT_EQ(std::memcmp(actual.data(), expected.data(), expected.size() * sizeof(float4)), 0)
                << "scale " << scale.x << (hostPaths ? ", host path" : ", kernel");
        }
    }
}

TEST_F(FilterTest, LanczosAtScaleOneCopiesThroughTheSurface)
{
    const Image in = patterned(37, 11);
    TexSurf image(kDevice, 37, 11, 4);
    upload(in, image);
    LanczosFilter filter(kDevice, 37, 11, make_float2(1, 1));
    const TexSurf pass = passFor(37, 11);
    filter.resampleInPlace(nullptr, image, pass.surface());
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    // Every tap but the centre weighs exactly nothing.
    expectEqualImages(download(image), in, 0.0f);
}

TEST_F(FilterTest, LanczosFromATextureAtScaleOneGivesTheFourTexelMean)
{
    constexpr int width = 9, height = 6;
    const Image in = patterned(width, height);
    const TexSurf source(kDevice, width, height, 4, cudaAddressModeBorder, false);
    const TexSurf target(kDevice, width, height, 4);
    upload(in, source);
    LanczosFilter filter(kDevice, width, height, make_float2(1, 1));
    const TexSurf pass = passFor(width, height);
    filter.resample(nullptr, source.texture(), target.surface(), pass.surface());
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
            LanczosFilter filter(kDevice, width, 1, make_float2(0.5f, 1.0f), 4, cudaBoundaryModeZero);
        const TexSurf pass = passFor(width, 1);
        filter.resampleInPlace(nullptr, image, pass.surface());
        return download(image).at(outputX, 0).x;
    };
    EXPECT_GT(std::fabs(responseTo(2 * outputX + 6)), 1e-3f);
    EXPECT_EQ(responseTo(2 * outputX - 6), 0.0f);
}

TEST_F(FilterTest, LanczosSkipsDestinationsOutsideTheImage)
{
    constexpr int width = 12, height = 5;
    const Image in = patterned(width, height);
    TexSurf image(kDevice, width, height, 4);
    upload(in, image);
    LanczosFilter filter(kDevice, width, height, make_float2(1, 1));
    filter.setTransform(make_float2(1, 1), make_float2(3.7f, -1.2f));
    const TexSurf pass = passFor(width, height);
    filter.resampleInPlace(nullptr, image, pass.surface());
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
