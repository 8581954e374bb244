/*
 * Runs the CUDA kernels of the TF3D stage against host references and against their own host
 * paths. LatticeVolume owns an n³ float4 array with a surface object: Prep fills it with the
 * transformation at every node, Exec reads it to map images, and the direct and saturation-rolloff
 * kernels evaluate each pixel with no lattice. The bit-for-bit tests launch twice, first with
 * useHostPaths(false) and then with it true, and compare the results with memcmp. The tolerance
 * tests hand a device launch and a per-pixel host function to kernelMatchesReference with a
 * relative threshold of 1e-5.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <cuda_runtime.h>
#include <cuda_standin_hooks.h>
#include <gtest/gtest.h>

#include <KernelHarness.h>

#include "GPU/CUDA/TF3DKernels_Cuda.h"
#include "GPU/CUDA/TF3DNodeLanes_StandIn.h"
#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DLattice.h"
#include "Modules/TF3D/TF3DSatRolloff.h"
#include "RandomSettings.h"

namespace Vexa::tf3d {
namespace {

// An n³ float4 volume the kernels read and write through a surface object.
class LatticeVolume {
public:
    // Failures here are recorded without being fatal, so construction always finishes and later
    // comparisons show the fault.
    explicit LatticeVolume(int n) : m_n(n)
    {
        const cudaChannelFormatDesc desc = cudaCreateChannelDesc<float4>();
        // cudaArraySurfaceLoadStore is required for the array to back a surface object, through
        // which the kernels read and write.
        EXPECT_EQ(cudaMalloc3DArray(&m_array, &desc, make_cudaExtent(n, n, n), cudaArraySurfaceLoadStore), cudaSuccess);
        cudaResourceDesc resource{};
        resource.resType = cudaResourceTypeArray;
        resource.res.array.array = m_array;
        EXPECT_EQ(cudaCreateSurfaceObject(&m_surface, &resource), cudaSuccess);
    }
    // The surface is destroyed before the array it refers to is freed.
    ~LatticeVolume()
    {
        cudaDestroySurfaceObject(m_surface);
        cudaFreeArray(m_array);
    }
    // A copy would destroy the same surface and free the same array a second time, so copying is
    // deleted.
    LatticeVolume(const LatticeVolume&) = delete;
    LatticeVolume& operator=(const LatticeVolume&) = delete;

    cudaSurfaceObject_t surface() const { return m_surface; }

    std::vector<float4> download() const
    {
        std::vector<float4> nodes(latticeNodeCount(m_n));
        cudaMemcpy3DParms copy{};
        copy.srcArray = m_array;
        // A pitch of n·sizeof(float4) and a height of n pack rows and slices with no padding, so
        // node (i, j, k) lands at i + n·(j + n·k); for n = 17 each row is 272 bytes.
        copy.dstPtr = make_cudaPitchedPtr(nodes.data(), m_n * sizeof(float4), m_n, m_n);
        copy.extent = make_cudaExtent(m_n, m_n, m_n);
        copy.kind = cudaMemcpyDeviceToHost;
        EXPECT_EQ(cudaMemcpy3D(&copy), cudaSuccess);
        return nodes;
    }

private:
    int m_n;
    cudaArray_t m_array = nullptr;
    cudaSurfaceObject_t m_surface = 0;
};

TF3DSettings lookForKernels()
{
    // A fixed seed gives the same random look on every run, so a failure reproduces.
    std::mt19937 rng(404);
    TF3DSettings s = testing::randomTF3DSettings(rng);
    s.enabled = 1;
    s.enhanceEnabled = 1;
    s.globalBlend = 1.3f; // exercises the second, partial pass
    return s;
}

// 17 nodes per axis leaves partly filled 10 × 10 × 10 blocks at the far faces.
constexpr int kLatticeSize = 17;

TEST(TF3DKernels, PrepFillsTheLatticeWithTheTransformation)
{
    const TF3DSettings s = lookForKernels();
    LatticeVolume volume(kLatticeSize);
    ASSERT_EQ(launchTF3DMainModulePrep(kLatticeSize, volume.surface(), s, 0), cudaSuccess);
    const std::vector<float4> gpu = volume.download();

    std::vector<float4> host(latticeNodeCount(kLatticeSize));
    fillLattice(host.data(), kLatticeSize, s);
    for (size_t i = 0; i < host.size(); ++i) {
        ASSERT_NEAR(gpu[i].x, host[i].x, 1e-5f) << "node " << i;
        ASSERT_NEAR(gpu[i].y, host[i].y, 1e-5f) << "node " << i;
        ASSERT_NEAR(gpu[i].z, host[i].z, 1e-5f) << "node " << i;
        // Prep writes w = 1 at every node, whatever the transformation gives.
        ASSERT_EQ(gpu[i].w, 1.0f) << "node " << i;
    }
}

// The stand-in builds the lattice by rows of nodes, several nodes at once through T's lane form
// unless the enhance stage acts; every node must be the kernel's own, bit for bit, for the
// default look, a random look with every block on and random looks with blocks off, with and
// without the enhance stage.
TEST(TF3DKernels, PrepHostPathGivesTheKernelsOwnBits)
{
    std::mt19937 rng(91);
    // Eight looks: the default, lookForKernels, three random looks, and three random looks with
    // the enhance stage cleared.
    std::vector<TF3DSettings> looks = {makeDefaultTF3DSettings(), lookForKernels()};
    for (int i = 0; i < 3; ++i)
        looks.push_back(testing::randomTF3DSettings(rng));
    for (int i = 0; i < 3; ++i) {
        looks.push_back(testing::randomTF3DSettings(rng));
        looks.back().enhanceEnabled = 0;
    }
    for (size_t look = 0; look < looks.size(); ++look) {
        SCOPED_TRACE("look " + std::to_string(look));
        const auto run = [&](bool hostPaths) {
            // The flag is set before the launch and restored to true before returning, so neither
            // run leaves the kernel path selected.
            ondrelle_standin::hooks::useHostPaths(hostPaths);
            LatticeVolume volume(kLatticeSize);
            EXPECT_EQ(launchTF3DMainModulePrep(kLatticeSize, volume.surface(), looks[look], 0), cudaSuccess);
            ondrelle_standin::hooks::useHostPaths(true);
            return volume.download();
        };
        // Each run gets a fresh volume, so nothing left from the kernel run can pass for the host
        // path's output.
        const std::vector<float4> kernel = run(false), hostPath = run(true);
        ASSERT_EQ(kernel.size(), hostPath.size());
        // memcmp covers the whole float4, w included, so a difference in the sign of a zero fails
        // as well.
        for (size_t i = 0; i < kernel.size(); ++i)
            ASSERT_EQ(std::memcmp(&kernel[i], &hostPath[i], sizeof(float4)), 0)
                << "node " << i << ": kernel " << kernel[i].x << ", " << kernel[i].y << ", " << kernel[i].z
                << "; host path " << hostPath[i].x << ", " << hostPath[i].y << ", " << hostPath[i].z;
    }
}

// The lane form's atan2f repeats the library's float operations for every lane at once: it
// must give the library's value bit for bit, in all four quadrants over a dense grid, at the
// ends of the arctangent's reduction intervals and of the lanes' range (quotients near 2^±25,
// subnormals, x = 1), and for zeros, infinities and NaN, which the library answers itself.
TEST(TF3DKernels, LaneArctangentGivesTheLibrarysBits)
{
    using Limits = std::numeric_limits<float>;
    // 801 values from −2 to 2 in steps of 0.005, then the 20 edge values below; all 821² = 674,041
    // pairs (y, x) are tried.
    std::vector<float> values;
    for (int i = -400; i <= 400; ++i)
        values.push_back(static_cast<float>(i) / 200.0f);
    for (float v : {-0.0f, Limits::infinity(), -Limits::infinity(), Limits::quiet_NaN(), Limits::denorm_min(),
                    -Limits::denorm_min(), Limits::min(), Limits::max(), -Limits::max(), std::ldexp(1.0f, 24),
                    std::ldexp(1.3f, 25), -std::ldexp(1.9f, 25), std::ldexp(1.0f, -26), std::ldexp(1.7f, -27),
                    0.4375f, std::nextafter(0.4375f, 0.0f), 0.6875f, 1.1875f, 2.4375f, std::nextafter(2.4375f, 3.0f)})
        values.push_back(v);
    std::vector<float> ys, xs;
    for (float y : values)
        for (float x : values) {
            ys.push_back(y);
            xs.push_back(x);
        }
    std::vector<float> lanes(ys.size());
    // One call evaluates every pair across the lanes; the pair count is narrowed to int.
    Vexa::standin::atan2fByLanes(ys.data(), xs.data(), lanes.data(), static_cast<int>(ys.size()));
    for (size_t i = 0; i < ys.size(); ++i) {
        // The global atan2f is the library result the lanes must reproduce.
        const float library = ::atan2f(ys[i], xs[i]);
        // memcmp tells −0 from +0, so signed zeros must match; NaN payloads may differ, so any NaN
        // matches any NaN.
        ASSERT_TRUE(std::memcmp(&library, &lanes[i], sizeof library) == 0 || (std::isnan(library) && std::isnan(lanes[i])))
            << "atan2f(" << ys[i] << ", " << xs[i] << "): library " << library << ", lanes " << lanes[i];
    }
}

TEST(TF3DKernels, ExecMatchesTheReferenceOverTheInputRange)
{
    const TF3DSettings s = lookForKernels();
    LatticeVolume volume(kLatticeSize);
    ASSERT_EQ(launchTF3DMainModulePrep(kLatticeSize, volume.surface(), s, 0), cudaSuccess);
    const std::vector<float4> nodes = volume.download();
    // The downloaded nodes let latticeExecPixel repeat the kernel's lookup on the host as the
    // per-pixel reference.
    const LatticeArray lattice{nodes.data(), kLatticeSize};

    EXPECT_TRUE(ondrelle::testing::kernelMatchesReference(
        [&](const float4* in, float4* out, int width, int height) {
            // Exec works in place, so the input is first copied into out.
            cudaMemcpy(out, in, sizeof(float4) * width * height, cudaMemcpyDeviceToDevice);
            launchTF3DMainModuleExec(width, height, kLatticeSize, out, volume.surface(), s, 0);
        },
        [&](float4 c) { return latticeExecPixel(lattice, kLatticeSize, c, s); }, {.threshold = 1e-5f, .relative = true}));
}

// The stand-in runs Exec through the lattice alone first and hands the pixels that need T to a
// second loop: the result must be the kernel's own, bit for bit, for pixels on either side of
// the hand-over, in the second pass of a blend above 1, and for infinite and NaN components.
TEST(TF3DKernels, ExecHostPathGivesTheKernelsOwnBits)
{
    const TF3DSettings s = lookForKernels();
    LatticeVolume volume(kLatticeSize);
    ASSERT_EQ(launchTF3DMainModulePrep(kLatticeSize, volume.surface(), s, 0), cudaSuccess);
    constexpr int width = 301, height = 7;
    std::vector<float4> pixels(width * height);
    std::mt19937 rng(7);
    // Components from −0.1 to 1.6 go below zero and cross the 1.368–1.468 band where the lattice
    // hands over to T.
    std::uniform_real_distribution<float> range(-0.1f, 1.6f);
    const float specials[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), 1.368f, 1.4f};
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Alpha starts at 0.5, so comparing w checks that both paths write the same alpha.
        pixels[i] = make_float4(range(rng), range(rng), range(rng), 0.5f);
        // Every 23rd pixel takes the next special green in turn: pixel 0 gets +∞, 23 gets −∞, 46
        // NaN, 69 1.368, 92 1.4, and 115 starts again at +∞.
        if (i % 23 == 0)
            pixels[i].y = specials[(i / 23) % std::size(specials)];
    }
    const auto run = [&](bool hostPaths) {
        ondrelle_standin::hooks::useHostPaths(hostPaths);
        float4* image = nullptr;
        // Each run uploads the same pixels into its own buffer, so the two runs never share an
        // image.
        EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&image), pixels.size() * sizeof(float4)), cudaSuccess);
        cudaMemcpy(image, pixels.data(), pixels.size() * sizeof(float4), cudaMemcpyHostToDevice);
        EXPECT_EQ(launchTF3DMainModuleExec(width, height, kLatticeSize, image, volume.surface(), s, 0), cudaSuccess);
        std::vector<float4> out(pixels.size());
        cudaMemcpy(out.data(), image, out.size() * sizeof(float4), cudaMemcpyDeviceToHost);
        cudaFree(image);
        ondrelle_standin::hooks::useHostPaths(true);
        return out;
    };
    const std::vector<float4> kernel = run(false), hostPath = run(true);
    // Bitwise equality, except that any NaN matches any NaN.
    const auto same = [](float a, float b) {
        return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
    };
    for (size_t i = 0; i < kernel.size(); ++i) {
        const float4 k = kernel[i], h = hostPath[i];
        ASSERT_TRUE(same(k.x, h.x) && same(k.y, h.y) && same(k.z, h.z) && same(k.w, h.w))
            << "pixel " << i << ": kernel " << k.x << ", " << k.y << ", " << k.z << "; host path " << h.x << ", "
            << h.y << ", " << h.z;
    }
}

TEST(TF3DKernels, DirectKernelMatchesTheReferenceOverTheInputRange)
{
    const TF3DSettings s = lookForKernels();
    EXPECT_TRUE(ondrelle::testing::kernelMatchesReference(
        [&](const float4* in, float4* out, int width, int height) {
            cudaMemcpy(out, in, sizeof(float4) * width * height, cudaMemcpyDeviceToDevice);
            // launchTF3DMainModule evaluates T per pixel with no lattice; directExecPixel is its
            // host reference.
            launchTF3DMainModule(width, height, out, s, 0);
        },
        [&](float4 c) { return directExecPixel(c, s); }, {.threshold = 1e-5f, .relative = true}));
}

// Prep then Exec at the pipeline's lattice size, against T evaluated per pixel by the direct
// kernel: interpolation error only, and T's own value from 1.468 up.
TEST(TF3DKernels, PrepThenExecAt128FollowsTheDirectKernel)
{
    // At 128 nodes the spacing is about 0.0116, so the lattice's error against T is interpolation
    // error alone.
    constexpr int n = 128;
    TF3DSettings s = makeDefaultTF3DSettings();
    s.globalColorBoost = 1.2f;
    s.globalColorDensity = 0.3f;
    s.globalLowSat = 0.4f;
    s.summits[kSummitGreen].deltaHue = 0.05f;
    s.summits[kSummitBlue].deltaSat = -0.2f;
    LatticeVolume volume(n);
    ASSERT_EQ(launchTF3DMainModulePrep(n, volume.surface(), s, 0), cudaSuccess);

    std::mt19937 rng(29);
    std::uniform_real_distribution<float> u(0.05f, 1.3f);
    std::vector<float4> pixels(20000);
    for (float4& p : pixels)
        p = make_float4(u(rng), u(rng), u(rng), 0.5f);
    // Pixels 20000, 20001 and 20002 put the green at the middle of the hand-over (1.418), at its
    // end (1.468) and above it (1.6).
    const float tops[] = {1.418f, 1.468f, 1.6f};
    for (const float top : tops)
        pixels.push_back(make_float4(0.4f, top, 0.2f, 0.5f));

    const size_t bytes = pixels.size() * sizeof(float4);
    // All 20003 pixels form a single row.
    const int width = static_cast<int>(pixels.size());
    float4* viaLattice = nullptr;
    float4* direct = nullptr;
    ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&viaLattice), bytes), cudaSuccess);
    ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&direct), bytes), cudaSuccess);
    cudaMemcpy(viaLattice, pixels.data(), bytes, cudaMemcpyHostToDevice);
    cudaMemcpy(direct, pixels.data(), bytes, cudaMemcpyHostToDevice);
    // The same pixels go through Prep then Exec in one buffer and through the direct kernel in the
    // other.
    ASSERT_EQ(launchTF3DMainModuleExec(width, 1, n, viaLattice, volume.surface(), s, 0), cudaSuccess);
    ASSERT_EQ(launchTF3DMainModule(width, 1, direct, s, 0), cudaSuccess);
    std::vector<float4> a(pixels.size()), b(pixels.size());
    cudaMemcpy(a.data(), viaLattice, bytes, cudaMemcpyDeviceToHost);
    cudaMemcpy(b.data(), direct, bytes, cudaMemcpyDeviceToHost);
    cudaFree(viaLattice);
    cudaFree(direct);

    auto difference = [&](size_t i) {
        return std::max({std::fabs(a[i].x - b[i].x), std::fabs(a[i].y - b[i].y), std::fabs(a[i].z - b[i].z)});
    };
    std::vector<float> errors;
    double mean = 0.0;
    // Only the 20000 random pixels feed the statistics; the three hand-over pixels are checked
    // below.
    for (size_t i = 0; i < 20000; ++i) {
        errors.push_back(difference(i));
        mean += errors.back() / 20000.0;
        ASSERT_EQ(a[i].w, 1.0f);
    }
    std::sort(errors.begin(), errors.end());
    EXPECT_LT(mean, 1e-4);
    // After sorting, errors[19800] is the 99th percentile of the 20000 errors.
    EXPECT_LT(errors[errors.size() * 99 / 100], 1e-3f);
    EXPECT_LT(errors.back(), 5e-3f);

    // At 1.418 the mean of the lattice's value and T's; from 1.468 up T's alone.
    const std::vector<float4> nodes = volume.download();
    const float3 mid = make_float3(0.4f, 1.418f, 0.2f);
    // At 1.418 the lattice and T have equal shares, so the expected value is the midpoint of the
    // tetrahedral lookup and vertexTransformation at the same colour.
    const float3 halfway = lerp3(tetrahedralLookup(LatticeArray{nodes.data(), n}, n, mid), vertexTransformation(mid, s), 0.5f);
    EXPECT_NEAR(a[20000].x, halfway.x, 1e-5f);
    EXPECT_NEAR(a[20000].y, halfway.y, 1e-5f);
    EXPECT_NEAR(a[20000].z, halfway.z, 1e-5f);
    EXPECT_GT(difference(20000), 1e-6f) << "the lattice still has half the say";
    // From 1.468 up the lattice has no share, so the two kernels must agree exactly.
    EXPECT_EQ(difference(20001), 0.0f);
    EXPECT_EQ(difference(20002), 0.0f);
}

TEST(TF3DKernels, RolloffMatchesTheReferenceOverTheInputRange)
{
    TF3DSettings s = lookForKernels();
    // Every summit is enabled, whatever the random look chose.
    for (SummitSettings& m : s.summits)
        m.enabled = true;
    EXPECT_TRUE(ondrelle::testing::kernelMatchesReference(
        [&](const float4* in, float4* out, int width, int height) {
            cudaMemcpy(out, in, sizeof(float4) * width * height, cudaMemcpyDeviceToDevice);
            // The rolloff kernel also works in place, so the input is copied into out first.
            launchSatRolloffTransform(width, height, out, s, 0);
        },
        [&](float4 c) { return saturationRolloffPixel(c, s); }, {.threshold = 1e-5f, .relative = true}));
}

} // namespace
} // namespace Vexa::tf3d
