#include "VoxelInstances_Cuda.h"

#include <OndrelleLaunch.h>

#include "GPU/CUDA/SurfaceLattice.h"
#include "VoxelLook.h"

namespace {

constexpr int kVoxelBlock = 8;

} // namespace

__global__ void __launch_bounds__(kVoxelBlock * kVoxelBlock * kVoxelBlock)
    k_generateVoxelInstances(Vexa::VoxelInstance* instances, int n, int maxCount,
                             ONDRELLE_KERNEL_RECORD(Vexa::OndrelleModulesSettings) settings,
                             ONDRELLE_KERNEL_RECORD(Vexa::VoxelLookCurves) curves, cudaSurfaceObject_t table,
                             int tableSize)
{
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    const int j = static_cast<int>(blockIdx.y * blockDim.y + threadIdx.y);
    const int k = static_cast<int>(blockIdx.z * blockDim.z + threadIdx.z);
    if (i >= n || j >= n || k >= n)
        return;
    const long long index = (static_cast<long long>(k) * n + j) * n + i;
    if (index >= maxCount)
        return;
    instances[index] =
        Vexa::voxelInstanceAt(i, j, k, n, settings, curves, Vexa::SurfaceLattice{table}, tableSize);
}

namespace Vexa {

cudaError_t launchGenerateVoxelInstances(VoxelInstance* instances, int n, int maxCount,
                                         const OndrelleModulesSettings& settings, const float* splineTable,
                                         int splineCount, cudaSurfaceObject_t table, int tableSize,
                                         cudaStream_t stream)
{
    if (n < 2)
        return cudaErrorInvalidValue;
    const VoxelLookCurves curves = makeVoxelLookCurves(settings, splineTable, splineCount);
    const unsigned int blocks = static_cast<unsigned int>((n + kVoxelBlock - 1) / kVoxelBlock);
    ONDRELLE_LAUNCH(k_generateVoxelInstances, dim3(blocks, blocks, blocks), dim3(kVoxelBlock, kVoxelBlock, kVoxelBlock),
                    0, stream, instances, n, maxCount, settings, curves, table, tableSize);
    return cudaGetLastError();
}

} // namespace Vexa
