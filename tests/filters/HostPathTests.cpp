// The stand-in's host paths of the filters' launches against the kernels' own threads: each
// output value the same, bit for bit (NaN where the kernel gives NaN), at odd sizes, at sizes
// whose texel centres are inexact in normalised coordinates, and around infinite and NaN texels.
#include "FilterTest.h"

#include "Filters/GaussianFilter_Cuda.h"
#include "Filters/LanczosFilter_Cuda.h"
#include "Filters/LanczosMath.h"
#include "Filters/SpatialFilterPool_Cuda.h"
#include "Kernels/SpatialKernels_Cuda.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace filters_test {
namespace {

using ondrelle_standin::hooks::useHostPaths;
using Vexa::TexSurf;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Smooth values with, where asked, a few infinite, NaN and negative-zero texels scattered in.
Image testImage(int width, int height, bool specials)
{
    // Alpha is 0.25 so that rewritten alpha values are visible.
    return Image::generated(width, height, [=](int x, int y) {
        float4 c = make_float4(std::sin(0.05f * x + y), 0.5f + 0.4f * std::cos(0.013f * x * (y + 1)),
                               static_cast<float>((x * 7 + y) % 17) / 16.0f, 0.25f);
        if (specials) {
            // (x·31 + y·17) mod 97 picks the specials. Residues 0 to 3 give +∞ in x, −∞ in y, NaN
            // in z, or all channels −0, so about 4 pixels in 97 are special, (0, 0) among them.
            const int at = (x * 31 + y * 17) % 97;
            if (at == 0)
                c.x = kInf;
            else if (at == 1)
                c.y = -kInf;
            else if (at == 2)
                c.z = kNaN;
            else if (at == 3)
                c = make_float4(-0.0f, -0.0f, -0.0f, -0.0f);
        }
        return c;
    });
}

// Any NaN matches any NaN whatever its bits. Every other value must match bit for bit, so −0 and
// +0 count as different.
bool sameValue(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    std::uint32_t bitsA = 0, bitsB = 0;
    std::memcpy(&bitsA, &a, sizeof a);
    std::memcpy(&bitsB, &b, sizeof b);
    return bitsA == bitsB;
}

// Vectors of unequal size stop the comparison at once. Otherwise every differing pixel is counted,
// but only the first is printed, with x = i mod width and y = i / width.
void expectSameBits(const std::vector<float4>& hostPath, const std::vector<float4>& kernel, int width)
{
    ASSERT_EQ(hostPath.size(), kernel.size());
    int differing = 0;
    for (std::size_t i = 0; i < kernel.size(); ++i) {
        const float4 h = hostPath[i], k = kernel[i];
        if (sameValue(h.x, k.x) && sameValue(h.y, k.y) && sameValue(h.z, k.z) && sameValue(h.w, k.w))
            continue;
        if (differing++ == 0)
            ADD_FAILURE() << "first difference at (" << i % width << ", " << i / width << "): host path (" << h.x
                          << ", " << h.y << ", " << h.z << ", " << h.w << "), kernel (" << k.x << ", " << k.y << ", "
                          << k.z << ", " << k.w << ")";
    }
    EXPECT_EQ(differing, 0);
}

// Runs `run` (which returns its output's pixels) through the kernels, then through the host
// paths, and compares.
template <class Run>
void expectHostPathMatchesKernel(int width, Run run)
{
    // The kernels run first, then the host paths. Each call to `run` builds its own targets, so
    // both runs start from the same inputs. The fixture resets the hooks at teardown, so the
    // switch left on here does not reach the next test.
    useHostPaths(false);
    const std::vector<float4> kernel = run();
    useHostPaths(true);
    const std::vector<float4> hostPath = run();
    // One check after both runs covers an error left by either one.
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    expectSameBits(hostPath, kernel, width);
}

TEST_F(FilterTest, HostPathOfTheWholeBlurMatchesTheKernels)
{
    struct Size {
        int width, height;
    };
    // From one pixel up, odd pyramid levels, and texel centres that are inexact at 1080.
    const Size sizes[] = {{1, 1}, {7, 5}, {37, 23}, {101, 67}, {5, 1080}};
    // These sigmas sit on both sides of the factor thresholds at 20, 40 and 80.
    const float sigmas[] = {0.2f, 1.0f, 2.5f, 10.0f, 19.9f, 20.0f, 45.0f, 80.0f};
    for (const Size size : sizes) {
        const Image in = testImage(size.width, size.height, false);
        for (const float sigma : sigmas) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + ", sigma " +
                         std::to_string(sigma));
            // Pool, input, target and filter are all created inside the lambda, so neither run
            // reuses state left by the other.
            expectHostPathMatchesKernel(size.width, [&] {
                Vexa::CudaSpatialFilterPool pool(kDevice);
                DeviceImage input(in);
                TexSurf target(kDevice, size.width, size.height, 4);
                Vexa::GaussianFilter filter(kDevice, pool, size.width, size.height, sigma);
                filter.apply(nullptr, input.get(), target);
                return download(target).pixels;
            });
        }
    }
}

TEST_F(FilterTest, HostPathsOfPassesAndCopiesMatchTheKernelsAroundInfinitiesAndNaN)
{
    struct Case {
        const char* what;
        int width, height, radius;
    };
    // 1920 has inexact texel centres; radius 1024 is the widest the host path takes.
    const Case cases[] = {{"small", 61, 47, 8}, {"inexact centres", 1920, 4, 30}, {"one tile", 1100, 2, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image in = testImage(c.width, c.height, true);
        // The source is uploaded once and shared by every launch of the case; only the targets are
        // made fresh for each run.
        const TexSurf source(kDevice, c.width, c.height, 4);
        upload(in, source);
        for (const bool alongColumns : {false, true}) {
            SCOPED_TRACE(alongColumns ? "along columns" : "along rows");
            expectHostPathMatchesKernel(c.width, [&] {
                const TexSurf target(kDevice, c.width, c.height, 4);
                EXPECT_EQ(Vexa::launchGaussianPass(alongColumns, c.width, c.height, source.texture(), target.surface(),
                                                   c.radius, c.radius / 3.0f, c.radius / 1024, nullptr),
                          cudaSuccess);
                return download(target).pixels;
            });
        }
        expectHostPathMatchesKernel(c.width, [&] {
            DeviceImage out(Image(c.width, c.height));
            EXPECT_EQ(Vexa::launchWriteTextureToBuff(c.width, c.height, source.texture(), out.get(), nullptr),
                      cudaSuccess);
            return out.download().pixels;
        });
        expectHostPathMatchesKernel(c.width, [&] {
            const TexSurf target(kDevice, c.width, c.height, 4);
            EXPECT_EQ(Vexa::launchWriteTextureToSurface(c.width, c.height, source.texture(), target.surface(), nullptr),
                      cudaSuccess);
            return download(target).pixels;
        });
        // Half sizes round up: 61x47 gives 31x24.
        const int halfWidth = (c.width + 1) / 2, halfHeight = (c.height + 1) / 2;
        expectHostPathMatchesKernel(halfWidth, [&] {
            const TexSurf half(kDevice, halfWidth, halfHeight, 4);
            EXPECT_EQ(Vexa::launchHalfResDown(halfWidth, halfHeight, source.texture(), half.surface(), nullptr),
                      cudaSuccess);
            return download(half).pixels;
        });
        // The target is one texel larger than twice the source on each axis, and its -1 prefill
        // makes the unwritten last column and row part of the comparison.
        expectHostPathMatchesKernel(2 * c.width + 1, [&] {
            const TexSurf twice(kDevice, 2 * c.width + 1, 2 * c.height + 1, 4);
            upload(Image(2 * c.width + 1, 2 * c.height + 1, make_float4(-1, -1, -1, -1)), twice);
            EXPECT_EQ(Vexa::launchHalfResUp(c.width, c.height, source.texture(), twice.surface(), nullptr),
                      cudaSuccess);
            return download(twice).pixels;
        });
    }
}

TEST_F(FilterTest, HostPathsOfTheLanczosResamplingsMatchTheKernels)
{
    struct Case {
        const char* what;
        float2 scale, offset;
    };
    // The composite's shrink and canvas scales, enlargement, a copy, and shifts that push part
    // of the output off either edge.
    const Case cases[] = {{"shrink", make_float2(0.67f, 0.67f), make_float2(40.6f, 9.3f)},
                          {"canvas", make_float2(0.587f, 0.587f), make_float2(12.0f, 3.0f)},
                          {"small and unequal", make_float2(0.19f, 0.41f), make_float2(-7.9f, 0.0f)},
                          {"enlarge", make_float2(1.7f, 2.0f), make_float2(0.0f, -5.5f)},
                          {"copy", make_float2(1.0f, 1.0f), make_float2(0.0f, 0.0f)}};
    constexpr int width = 67, height = 29;
    for (const bool specials : {false, true}) {
        const Image in = testImage(width, height, specials);
        const TexSurf surfaceSource(kDevice, width, height, 4);
        // A second source is built with border addressing and the extra false argument; it is used
        // only by the texture-based resampling.
        const TexSurf textureSource(kDevice, width, height, 4, cudaAddressModeBorder, false);
        // The intermediate surface between the two Lanczos passes; its row count comes from
        // passRows(height).
        const TexSurf pass(kDevice, width, Vexa::lanczos::passRows(height), 4);
        upload(in, surfaceSource);
        upload(in, textureSource);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (specials ? ", with infinities and NaN" : ""));
            // Surface reads are compared with both clamped and zero boundaries.
            for (const cudaSurfaceBoundaryMode mode : {cudaBoundaryModeClamp, cudaBoundaryModeZero}) {
                expectHostPathMatchesKernel(width, [&] {
                    const TexSurf target(kDevice, width, height, 4);
                    // Prefilled with -1, so pixels a resampling leaves unwritten must also agree
                    // between the two runs.
                    upload(Image(width, height, make_float4(-1, -1, -1, -1)), target);
                    EXPECT_EQ(Vexa::launchLanczosFromSurface(width, height, surfaceSource.surface(), height,
                                                             pass.surface(), target.surface(), c.scale, c.offset,
                                                             mode, nullptr),
                              cudaSuccess);
                    return download(target).pixels;
                });
            }
            expectHostPathMatchesKernel(width, [&] {
                const TexSurf target(kDevice, width, height, 4);
                upload(Image(width, height, make_float4(-1, -1, -1, -1)), target);
                EXPECT_EQ(Vexa::launchLanczosFromTexture(width, height, textureSource.texture(), height,
                                                         pass.surface(), target.surface(), c.scale, c.offset, nullptr),
                          cudaSuccess);
                return download(target).pixels;
            });
        }
    }
}

// A colourful lattice with, where asked, infinite, NaN and negative-zero nodes scattered in.
Lattice testLattice(int n, bool specials)
{
    Lattice lattice(n);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // (i·31 + j·17 + k·7) mod 53 places +∞, NaN and −0 into the red channel only, and
                // only when specials are asked for.
                const int at = (i * 31 + j * 17 + k * 7) % 53;
                const float red = 0.1f * i - 0.02f * j * k;
                const float special = at == 0 ? kInf : (at == 1 ? kNaN : (at == 2 ? -0.0f : red));
                lattice.at(i, j, k) = make_float4(specials ? special : red, 0.05f * j, 0.03f * k + 0.01f * i, 1.0f);
            }
    return lattice;
}

// A smooth lattice with one infinite and one NaN node inside it and a plane of negative zeros:
// most rows and their neighbours are finite, the rows next to the two specials are not.
Lattice loneSpecialsLattice(int n)
{
    Lattice lattice = testLattice(n, false);
    // For n = 16 the ∞ lies at (8, 5, 8) and the NaN at (15, 15, 1), and the whole plane k = 14 is
    // negative zero.
    lattice.at(n / 2, n / 3, n / 2) = make_float4(0.5f, kInf, 0.5f, 1.0f);
    lattice.at(n - 1, n - 1, 1) = make_float4(kNaN, 0.5f, 0.5f, 1.0f);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            lattice.at(i, j, n - 2) = make_float4(-0.0f, -0.0f, 0.25f, -0.0f);
    return lattice;
}

TEST_F(FilterTest, HostPathOfTheVolumeCopyMatchesTheKernelAroundInfinitiesAndNaN)
{
    struct Case {
        const char* what;
        int n;
        // Each case carries its own lattice, built when the table is filled.
        Lattice lattice;
    };
    // Texel centres that are exact in normalised coordinates (16, 32) and inexact ones (19).
    const Case cases[] = {{"exact centres, finite", 16, testLattice(16, false)},
                          {"exact centres, lone specials", 16, loneSpecialsLattice(16)},
                          {"exact centres, scattered specials", 32, testLattice(32, true)},
                          {"inexact centres, lone specials", 19, loneSpecialsLattice(19)},
                          {"inexact centres, scattered specials", 19, testLattice(19, true)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The source is uploaded once; each run copies from it into a fresh target.
        const Vexa::TexSurf3D source(kDevice, c.n, c.n, c.n, 4);
        upload(c.lattice, source);
        // Rows are compared with width n, so the reported y mixes j and k as j + n·k.
        expectHostPathMatchesKernel(c.n, [&] {
            const Vexa::TexSurf3D target(kDevice, c.n, c.n, c.n, 4);
            EXPECT_EQ(Vexa::launchWriteTextureToSurface3D(c.n, c.n, c.n, source.texture(), target.surface(), nullptr),
                      cudaSuccess);
            return download(target).nodes;
        });
    }
}

TEST_F(FilterTest, HostPathOfTheTableSmoothingPassesMatchesTheKernels)
{
    struct Case {
        const char* what;
        int n, radius;
        float sigma;
        bool specials;
    };
    // The pipeline's smoothing, a radius wider than the lattice (mirrored more than once), no
    // neighbours at all, and infinite and NaN nodes.
    const Case cases[] = {{"smoothing", 17, 5, 1.5f, false},
                          {"radius beyond the lattice", 7, 9, 3.0f, false},
                          {"radius 0", 9, 0, 1.0f, false},
                          {"infinities and NaN", 13, 5, 1.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vexa::TexSurf3D source(kDevice, c.n, c.n, c.n, 4);
        upload(testLattice(c.n, c.specials), source);
        // Each of the three axes is launched and compared on its own.
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE("axis " + std::to_string(axis));
            expectHostPathMatchesKernel(c.n, [&] {
                const Vexa::TexSurf3D target(kDevice, c.n, c.n, c.n, 4);
                EXPECT_EQ(Vexa::launchLutGaussianPass(axis, c.n, c.n, c.n, source.surface(), target.surface(),
                                                      c.radius, c.sigma, nullptr),
                          cudaSuccess);
                return download(target).nodes;
            });
        }
    }
}

} // namespace
} // namespace filters_test
