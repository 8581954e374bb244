#include <cmath>
#include <random>
#include <vector>

#include <cuda_runtime.h>
#include <gtest/gtest.h>

#include <KernelHarness.h>

#include "GPU/CUDA/TF3DKernels_Cuda.h"
#include "Modules/TF3D/TF3DLattice.h"
#include "Modules/TF3D/TF3DSatRolloff.h"
#include "RandomSettings.h"

namespace Vexa::tf3d {
namespace {

// An n³ float4 volume the kernels read and write through a surface object.
class LatticeVolume {
public:
    explicit LatticeVolume(int n) : m_n(n)
    {
        const cudaChannelFormatDesc desc = cudaCreateChannelDesc<float4>();
        EXPECT_EQ(cudaMalloc3DArray(&m_array, &desc, make_cudaExtent(n, n, n), cudaArraySurfaceLoadStore), cudaSuccess);
        cudaResourceDesc resource{};
        resource.resType = cudaResourceTypeArray;
        resource.res.array.array = m_array;
        EXPECT_EQ(cudaCreateSurfaceObject(&m_surface, &resource), cudaSuccess);
    }
    ~LatticeVolume()
    {
        cudaDestroySurfaceObject(m_surface);
        cudaFreeArray(m_array);
    }
    LatticeVolume(const LatticeVolume&) = delete;
    LatticeVolume& operator=(const LatticeVolume&) = delete;

    cudaSurfaceObject_t surface() const { return m_surface; }

    std::vector<float4> download() const
    {
        std::vector<float4> nodes(latticeNodeCount(m_n));
        cudaMemcpy3DParms copy{};
        copy.srcArray = m_array;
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
        ASSERT_EQ(gpu[i].w, 1.0f) << "node " << i;
    }
}

TEST(TF3DKernels, ExecMatchesTheReferenceOverTheInputRange)
{
    const TF3DSettings s = lookForKernels();
    LatticeVolume volume(kLatticeSize);
    ASSERT_EQ(launchTF3DMainModulePrep(kLatticeSize, volume.surface(), s, 0), cudaSuccess);
    const std::vector<float4> nodes = volume.download();
    const LatticeArray lattice{nodes.data(), kLatticeSize};

    EXPECT_TRUE(ondrelle::testing::kernelMatchesReference(
        [&](const float4* in, float4* out, int width, int height) {
            cudaMemcpy(out, in, sizeof(float4) * width * height, cudaMemcpyDeviceToDevice);
            launchTF3DMainModuleExec(width, height, kLatticeSize, out, volume.surface(), s, 0);
        },
        [&](float4 c) { return latticeExecPixel(lattice, kLatticeSize, c, s); }, {.threshold = 1e-5f, .relative = true}));
}

TEST(TF3DKernels, RolloffMatchesTheReferenceOverTheInputRange)
{
    TF3DSettings s = lookForKernels();
    for (SummitSettings& m : s.summits)
        m.enabled = true;
    EXPECT_TRUE(ondrelle::testing::kernelMatchesReference(
        [&](const float4* in, float4* out, int width, int height) {
            cudaMemcpy(out, in, sizeof(float4) * width * height, cudaMemcpyDeviceToDevice);
            launchSatRolloffTransform(width, height, out, s, 0);
        },
        [&](float4 c) { return saturationRolloffPixel(c, s); }, {.threshold = 1e-5f, .relative = true}));
}

} // namespace
} // namespace Vexa::tf3d
