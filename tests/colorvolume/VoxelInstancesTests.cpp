// The instance kernel on the CUDA runtime stand-in: the lattice's layout, the view's blend, and
// the look applied with the image path's own stages.
#include "VoxelInstances_Cuda.h"

#include "EffectsKernels_Cuda.h"
#include "Modules/Contrast/ContrastMath.h"
#include "Modules/TF3D/TF3DDefaults.h"
#include "OndrelleKernels_Cuda.h"
#include "TF3DKernels_Cuda.h"
#include "Textures/TexSurf3D_Cuda.h"
#include "ToneCurveTestSupport.h"

#include <cuda_runtime.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Vexa::OndrelleModulesSettings;
using Vexa::VoxelInstance;

// kN nodes per axis; kCount is every node of the cube, one instance each.
constexpr int kN = Vexa::kVoxelLatticeSize;
constexpr int kCount = kN * kN * kN;

// Device memory of `count` instances, filled with a marker the kernel never writes.
class DeviceInstances {
public:
    // A failure in this constructor is recorded with EXPECT, since a fatal assertion cannot return
    // from a constructor.
    explicit DeviceInstances(int count) : m_count(count)
    {
        EXPECT_EQ(cudaMalloc(&m_data, sizeof(VoxelInstance) * count), cudaSuccess);
        // Every byte is set to 0xFF, so an int field nobody writes reads -1 in two's complement.
        // That is why the limit test expects gridIndex -1 past maxCount.
        EXPECT_EQ(cudaMemset(m_data, 0xFF, sizeof(VoxelInstance) * count), cudaSuccess);
    }
    // Freed in the destructor, so a test leaving early by ASSERT still releases this buffer.
    ~DeviceInstances() { cudaFree(m_data); }
    VoxelInstance* data() const { return static_cast<VoxelInstance*>(m_data); }
    // Copies back every instance, including any that still hold the marker.
    std::vector<VoxelInstance> download() const
    {
        std::vector<VoxelInstance> host(static_cast<size_t>(m_count));
        EXPECT_EQ(cudaMemcpy(host.data(), m_data, sizeof(VoxelInstance) * m_count, cudaMemcpyDeviceToHost), cudaSuccess);
        return host;
    }

private:
    void* m_data = nullptr;
    int m_count;
};

// All module settings are value-initialised, so no module applies, and the view's blend is 1. The
// tests below switch on what they need from here.
OndrelleModulesSettings lookOff()
{
    OndrelleModulesSettings s{};
    s.gui.cubeBlendAll = 1.0f;
    return s;
}

// Always allocates the whole lattice but passes maxCount to the kernel, so nodes from maxCount on
// keep the marker. By default there is no spline (null, zero count), no 3D table (surface 0, size
// 0) and the default stream.
std::vector<VoxelInstance> generate(const OndrelleModulesSettings& s, cudaSurfaceObject_t table = 0, int tableSize = 0,
                                    int maxCount = kCount)
{
    DeviceInstances instances(kCount);
    EXPECT_EQ(Vexa::launchGenerateVoxelInstances(instances.data(), kN, maxCount, s, nullptr, 0, table, tableSize, 0),
              cudaSuccess);
    return instances.download();
}

// One axis's colour for node i: i/(kN-1), so node 0 gives exactly 0 and node kN-1 gives exactly 1.
float nodeColor(int i) { return static_cast<float>(i) / static_cast<float>(kN - 1); }

TEST(VoxelInstances, NodesAreLaidOutRedFastestWithTheirColourScaleAndDiagonalIndex)
{
    const std::vector<VoxelInstance> out = generate(lookOff());
    for (int k = 0; k < kN; ++k)
        for (int j = 0; j < kN; ++j)
            for (int i = 0; i < kN; ++i) {
                // Index (k*kN + j)*kN + i: red i varies fastest, then green j, then blue k.
                const VoxelInstance& v = out[static_cast<size_t>((k * kN + j) * kN + i)];
                // These are exact float comparisons, so the kernel must produce the same quotient
                // as nodeColor.
                ASSERT_EQ(v.color.x, nodeColor(i));
                ASSERT_EQ(v.color.y, nodeColor(j));
                ASSERT_EQ(v.color.z, nodeColor(k));
                ASSERT_EQ(v.scale, 1.0f);
                // gridIndex is i+j+k, the number of unit steps from the black node.
                ASSERT_EQ(v.gridIndex, i + j + k);
            }
}

// Exposure and flare act whether or not the contrast module is on; the view's blend places
// each cube between its colour and where the look sends it.
TEST(VoxelInstances, PositionsFollowExposureAndFlareMixedByTheViewsBlend)
{
    // Each case sets exposure, flare and blend, plus how near each position must be; the blend-0
    // case demands exact equality.
    const struct {
        const char* name;
        float exposure;
        float flare;
        float blend;
        float tolerance;
    } cases[] = {
        {"look off: a regular grid", 0.0f, 0.0f, 1.0f, 1e-5f},
        {"blend 0: the grid whatever the look", 1.5f, 2.0f, 0.0f, 0.0f},
        {"blend 0.5: half-way", 1.0f, 0.0f, 0.5f, 1e-5f},
        {"exposure and flare with contrast off", -1.0f, 3.0f, 1.0f, 1e-5f},
    };
    for (const auto& c : cases) {
        OndrelleModulesSettings s = lookOff();
        // Contrast is off here, yet exposure and flare are set; the expected positions still apply
        // them.
        s.contrast.contrast_enabled = false;
        s.contrast.contrast_exposure = c.exposure;
        s.contrast.contrast_flare = c.flare;
        s.gui.cubeBlendAll = c.blend;
        const std::vector<VoxelInstance> out = generate(s);
        float moved = 0.0f;
        for (const VoxelInstance& v : out) {
            const float3 col = v.color;
            // t is where the look sends this colour, computed on the host with the same
            // exposureFlare.
            const float3 t = make_float3(Vexa::exposureFlare(col.x, c.exposure, c.flare),
                                         Vexa::exposureFlare(col.y, c.exposure, c.flare),
                                         Vexa::exposureFlare(col.z, c.exposure, c.flare));
            // Expected position col + blend*(t - col). For example, col.x 0.5 with t.x 0.9 and
            // blend 0.5 gives 0.7; blend 0 gives col and blend 1 gives t.
            ASSERT_NEAR(v.position.x, col.x + c.blend * (t.x - col.x), c.tolerance) << c.name;
            ASSERT_NEAR(v.position.y, col.y + c.blend * (t.y - col.y), c.tolerance) << c.name;
            ASSERT_NEAR(v.position.z, col.z + c.blend * (t.z - col.z), c.tolerance) << c.name;
            // Only the red axis is tracked. That is enough, since each axis gets the same exposure
            // and flare.
            moved = std::fmax(moved, std::fabs(v.position.x - col.x));
        }
        // The check above would also pass if exposureFlare left colours in place, so cases with a
        // blend and a non-neutral look must also move some cube by more than 0.01.
        if (c.blend > 0.0f && (c.exposure != 0.0f || c.flare != 0.0f)) {
            EXPECT_GT(moved, 0.01f) << c.name << ": the cubes must move";
        }
    }
}

// Every module on: the instances land where the image path's own kernels, run in the image
// path's order on an image of the lattice colours, send those colours.
TEST(VoxelInstances, FullLookMatchesTheImagePathsStages)
{
    OndrelleModulesSettings s = lookOff();
    // Contrast module on; the aggregate fills ContrastSettings in declaration order, with exposure
    // and flare among its fields.
    s.contrast = Vexa::ContrastSettings{true, 1.3f, 0.99375f, 1.0f, 0.99375f, 1.0f, 0.1f, 1.0f, 0.5f, 0.7f, 0.2f, 1.0f};
    s.dominantColors = Vexa::test::defaultToneCurves();
    s.dominantColors.lowSat = 1.2f;
    s.dominantColors.highSat = 0.8f;
    s.tf3D = Vexa::makeDefaultTF3DSettings();
    s.tf3D.enabled = 1;
    s.tf3D.globalColorBoost = 1.2f;
    s.tf3D.summits[Vexa::kSummitBlue].deltaSat = -0.2f;
    s.tf3D.summits[Vexa::kSummitRed].satRolloff = 0.6f;
    s.effects = Vexa::effectsStartSettings();
    s.effects.effects_enabled = true;
    s.effects.effects_bleachBypass = 0.6f;
    s.effects.effects_bleachHighlights = 0.5f;

    // The spline table goes to device memory once; the instance kernel and the image path's 1D
    // stage read the same copy.
    const std::vector<float>& spline = Vexa::test::shippedSplineTable();
    float* deviceSpline = nullptr;
    ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&deviceSpline), spline.size() * sizeof(float)), cudaSuccess);
    ASSERT_EQ(cudaMemcpy(deviceSpline, spline.data(), spline.size() * sizeof(float), cudaMemcpyHostToDevice), cudaSuccess);
    const int splineCount = Vexa::test::shippedSplineCount();

    // The TF3D prep kernel fills a 33-per-axis, four-channel table from s.tf3D. The instance
    // kernel and the image path's TF3D stage both sample it.
    constexpr int tableSize = 33;
    Vexa::TexSurf3D table(0, tableSize, tableSize, tableSize, 4);
    ASSERT_EQ(Vexa::launchTF3DMainModulePrep(tableSize, table.surface(), s.tf3D, 0), cudaSuccess);

    DeviceInstances instances(kCount);
    ASSERT_EQ(Vexa::launchGenerateVoxelInstances(instances.data(), kN, kCount, s, deviceSpline, splineCount,
                                                 table.surface(), tableSize, 0),
              cudaSuccess);
    const std::vector<VoxelInstance> out = instances.download();

    // The image path applies exposure and flare only with the contrast module on, which it is.
    std::vector<float4> lattice;
    // The instances' own colours, in instance order, become the image's pixels, so pixel n's
    // result lines up with instance n.
    for (const VoxelInstance& v : out)
        lattice.push_back(make_float4(v.color.x, v.color.y, v.color.z, 1.0f));
    float4* image = nullptr;
    ASSERT_EQ(cudaMalloc(reinterpret_cast<void**>(&image), lattice.size() * sizeof(float4)), cudaSuccess);
    ASSERT_EQ(cudaMemcpy(image, lattice.data(), lattice.size() * sizeof(float4), cudaMemcpyHostToDevice), cudaSuccess);
    // kN*kN wide by kN tall gives exactly kCount pixels.
    const int w = kN * kN, h = kN;
    // The stages run in the image path's order: pre-module, TF3D, 1D curves, saturation rolloff,
    // effects. The instance kernel must match the result of that order.
    ASSERT_EQ(Vexa::launchPreModule(w, h, image, s, 0), cudaSuccess);
    ASSERT_EQ(Vexa::launchTF3DMainModuleExec(w, h, tableSize, image, table.surface(), s.tf3D, 0), cudaSuccess);
    ASSERT_EQ(Vexa::launch1DModule(w, h, image, s, deviceSpline, splineCount, 0), cudaSuccess);
    ASSERT_EQ(Vexa::launchSatRolloffTransform(w, h, image, s.tf3D, 0), cudaSuccess);
    ASSERT_EQ(Vexa::launchEffectsModule(w, h, image, s, 0), cudaSuccess);
    std::vector<float4> expected(lattice.size());
    ASSERT_EQ(cudaMemcpy(expected.data(), image, expected.size() * sizeof(float4), cudaMemcpyDeviceToHost), cudaSuccess);

    // The image path's 1D stage runs its transcendentals in vector lanes, the lattice one
    // thread at a time: last-bit differences, grown a little by the steeper curves.
    float largestMove = 0.0f;
    for (size_t n = 0; n < out.size(); ++n) {
        ASSERT_NEAR(out[n].position.x, expected[n].x, 2e-4f) << "node " << n;
        ASSERT_NEAR(out[n].position.y, expected[n].y, 2e-4f) << "node " << n;
        ASSERT_NEAR(out[n].position.z, expected[n].z, 2e-4f) << "node " << n;
        // Tracks how far the look moves the blue axis, for the check after the loop.
        largestMove = std::fmax(largestMove, std::fabs(out[n].position.z - out[n].color.z));
    }
    EXPECT_GT(largestMove, 0.05f) << "the look must visibly move the lattice";
    cudaFree(image);
    cudaFree(deviceSpline);
}

TEST(VoxelInstances, NothingIsWrittenAtOrPastTheLimitAndTinyLatticesAreRefused)
{
    // With a limit of 1000, instances 0 to 999 are written and all from 1000 on keep the -1
    // marker.
    const std::vector<VoxelInstance> out = generate(lookOff(), 0, 0, 1000);
    // Node 999 is split back into i = 999 % kN, j = (999 / kN) % kN and k = 999 / (kN*kN); its
    // gridIndex must be their sum.
    EXPECT_EQ(out[999].gridIndex, 999 % kN + (999 / kN) % kN + 999 / (kN * kN));
    EXPECT_EQ(out[1000].gridIndex, -1) << "past the limit the marker must stay";
    EXPECT_EQ(out.back().gridIndex, -1);

    // A one-node lattice has no colour step (the i/(kN-1) form would divide by zero), and the
    // launch must refuse it with cudaErrorInvalidValue.
    DeviceInstances one(1);
    EXPECT_EQ(Vexa::launchGenerateVoxelInstances(one.data(), 1, 1, lookOff(), nullptr, 0, 0, 0, 0),
              cudaErrorInvalidValue);
}

} // namespace
