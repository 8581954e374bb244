#include "TF3DKernels_Cuda.h"

#include <OndrelleLaunch.h>

#include "ImageGrid.h"
#include "SurfaceLattice.h"

#if defined(ONDRELLE_GPU_STANDIN)
#include "TF3DRows_StandIn.h"
#endif

#include "../../Modules/TF3D/TF3DLattice.h"
#include "../../Modules/TF3D/TF3DSatRolloff.h"

namespace {

constexpr int kLatticeBlock = 10;

} // namespace

__global__ void __launch_bounds__(kLatticeBlock * kLatticeBlock * kLatticeBlock)
    k_TF3DMainModule_Prep(int latticeSize, cudaSurfaceObject_t lut, ONDRELLE_KERNEL_RECORD(Vexa::TF3DSettings) settings)
{
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    const int j = static_cast<int>(blockIdx.y * blockDim.y + threadIdx.y);
    const int k = static_cast<int>(blockIdx.z * blockDim.z + threadIdx.z);
    if (i >= latticeSize || j >= latticeSize || k >= latticeSize)
        return;
    surf3Dwrite(Vexa::tf3d::latticeNodeValue(i, j, k, latticeSize, settings), lut, i * static_cast<int>(sizeof(float4)), j, k);
}

__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_TF3DMainModule_Exec(int width, int height, int latticeSize, float4* image, cudaSurfaceObject_t lut,
                          ONDRELLE_KERNEL_RECORD(Vexa::TF3DSettings) settings)
{
    size_t index;
    if (!Vexa::threadPixelIndex(width, height, index))
        return;
    image[index] = Vexa::tf3d::latticeExecPixel(Vexa::SurfaceLattice{lut}, latticeSize, image[index], settings);
}

// T evaluated per pixel, without the lattice: far slower than Exec, and the reference it is
// measured against.
__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_TF3DMainModule(int width, int height, float4* image, ONDRELLE_KERNEL_RECORD(Vexa::TF3DSettings) settings)
{
    size_t index;
    if (!Vexa::threadPixelIndex(width, height, index))
        return;
    image[index] = Vexa::tf3d::directExecPixel(image[index], settings);
}

// Launched only while the block is switched on, so every pixel takes the same path.
__global__ void __launch_bounds__(Vexa::kImageBlockThreads)
    k_satRolloffTransform(int width, int height, float4* image, ONDRELLE_KERNEL_RECORD(Vexa::TF3DSettings) settings)
{
    size_t index;
    if (!Vexa::threadPixelIndex(width, height, index))
        return;
    const float4 pixel = image[index];
    const float3 rgb = Vexa::tf3d::switchedOnSaturationRolloff(make_float3(pixel.x, pixel.y, pixel.z), settings);
    image[index] = make_float4(rgb.x, rgb.y, rgb.z, pixel.w);
}

namespace Vexa {

cudaError_t launchTF3DMainModulePrep(int latticeSize, cudaSurfaceObject_t lut, const TF3DSettings& settings,
                                     cudaStream_t stream)
{
    const dim3 block(kLatticeBlock, kLatticeBlock, kLatticeBlock);
    const unsigned int blocks = static_cast<unsigned int>((latticeSize + kLatticeBlock - 1) / kLatticeBlock);
#if defined(ONDRELLE_GPU_STANDIN)
    if (standin::latticeSurfaceFits(lut, latticeSize) &&
        ondrelle_standin::launchHostTasks<k_TF3DMainModule_Prep>("k_TF3DMainModule_Prep", dim3(blocks, blocks, blocks),
                                                                 block, 0, stream,
                                                                 standin::LatticePrepRows(latticeSize, lut, settings)))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH(k_TF3DMainModule_Prep, dim3(blocks, blocks, blocks), block, 0, stream, latticeSize, lut, settings);
    return cudaGetLastError();
}

cudaError_t launchTF3DMainModuleExec(int width, int height, int latticeSize, float4* image, cudaSurfaceObject_t lut,
                                     const TF3DSettings& settings, cudaStream_t stream)
{
#if defined(ONDRELLE_GPU_STANDIN)
    if (width > 0 && height > 0 && standin::latticeSurfaceFits(lut, latticeSize) &&
        ondrelle_standin::launchHostTasks<k_TF3DMainModule_Exec>(
            "k_TF3DMainModule_Exec", imageGrid(width, height), imageBlock(), 0, stream,
            standin::LatticeExecRows(width, height, latticeSize, image, lut, settings)))
        return cudaGetLastError();
#endif
    ONDRELLE_LAUNCH_IMAGE(k_TF3DMainModule_Exec, imageGrid(width, height), imageBlock(), 0, stream, width, height,
                          latticeSize, image, lut, settings);
    return cudaGetLastError();
}

cudaError_t launchTF3DMainModule(int width, int height, float4* image, const TF3DSettings& settings,
                                 cudaStream_t stream)
{
    ONDRELLE_LAUNCH_IMAGE(k_TF3DMainModule, imageGrid(width, height), imageBlock(), 0, stream, width, height, image,
                          settings);
    return cudaGetLastError();
}

cudaError_t launchSatRolloffTransform(int width, int height, float4* image, const TF3DSettings& settings,
                                      cudaStream_t stream)
{
    if (tf3d::isSwitchedOn(settings.enabled))
        ONDRELLE_LAUNCH_IMAGE(k_satRolloffTransform, imageGrid(width, height), imageBlock(), 0, stream, width, height,
                              image, settings);
    return cudaGetLastError();
}

} // namespace Vexa
