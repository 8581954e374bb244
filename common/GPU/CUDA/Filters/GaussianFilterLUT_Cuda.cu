#include "Filters/GaussianFilterLUT_Cuda.h"

#include "Errors/CudaErrorCheck.h"
#include "Errors/CudaMemoryException.h"
#include "Filters/GaussianMath.h"
#include "Filters/LutGaussianMath.h"
#include "Kernels/ImageGrid.h"
#include "Kernels/SpatialKernels_Cuda.h"

#include <OndrelleLaunch.h>

#if defined(ONDRELLE_GPU_STANDIN)
#include "Filters/LutGaussianRows_StandIn.h"
#include "Kernels/TextureRows_StandIn.h"
#endif

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

using Vexa::surfaceX;
using Vexa::texelCentre;

namespace {

constexpr int kPassThreads = 1024;

// One thread per node of the flattened lattice. Samples sit exactly on nodes, so they are
// read straight from the source's surface, mirrored beyond the ends as the volume's texture
// would: the same values as texel-centre texture reads, without the filtering work.
template <int Axis>
__device__ __forceinline__ void lutGaussianPass(int sizeX, int sizeY, int sizeZ, cudaSurfaceObject_t source,
                                                cudaSurfaceObject_t destination, int radius, float sigma)
{
    using Vexa::lutgaussian::mirrorIndex;
    const long long node = static_cast<long long>(blockIdx.x) * blockDim.x + threadIdx.x;
    const long long plane = static_cast<long long>(sizeX) * sizeY;
    if (node >= plane * sizeZ)
        return;
    const int i = static_cast<int>(node % sizeX);
    const int j = static_cast<int>((node / sizeX) % sizeY);
    const int k = static_cast<int>(node / plane);
    const auto sampleAt = [&](int t) {
        const int x = Axis == 0 ? mirrorIndex(i + t, sizeX) : i;
        const int y = Axis == 1 ? mirrorIndex(j + t, sizeY) : j;
        const int z = Axis == 2 ? mirrorIndex(k + t, sizeZ) : k;
        return surf3Dread<float4>(source, surfaceX(x), y, z);
    };
    surf3Dwrite(Vexa::lutgaussian::smoothNode(i, j, k, radius, sigma, sampleAt), destination, surfaceX(i), j, k);
}

} // namespace

__global__ void __launch_bounds__(1024) k_gaussianFilterH_LUT_3D(int sizeX, int sizeY, int sizeZ,
                                                                 cudaSurfaceObject_t source,
                                                                 cudaSurfaceObject_t destination, int radius,
                                                                 float sigma)
{
    lutGaussianPass<0>(sizeX, sizeY, sizeZ, source, destination, radius, sigma);
}

__global__ void __launch_bounds__(1024) k_gaussianFilterV_LUT_3D(int sizeX, int sizeY, int sizeZ,
                                                                 cudaSurfaceObject_t source,
                                                                 cudaSurfaceObject_t destination, int radius,
                                                                 float sigma)
{
    lutGaussianPass<1>(sizeX, sizeY, sizeZ, source, destination, radius, sigma);
}

__global__ void __launch_bounds__(1024) k_gaussianFilterD_LUT_3D(int sizeX, int sizeY, int sizeZ,
                                                                 cudaSurfaceObject_t source,
                                                                 cudaSurfaceObject_t destination, int radius,
                                                                 float sigma)
{
    lutGaussianPass<2>(sizeX, sizeY, sizeZ, source, destination, radius, sigma);
}

namespace Vexa {

namespace {

constexpr int kFourChannels = 4;

// The two volumes a GPU's table smoothing filters between, and the point in the last user's
// stream after which they are free again: pipelines on other streams wait for it.
struct WorkVolumes {
    std::unique_ptr<TexSurf3D> first;
    std::unique_ptr<TexSurf3D> second;
    cudaEvent_t lastUse = nullptr;

    bool fits(const int size[3]) const
    {
        return first && first->width() == size[0] && first->height() == size[1] && first->depth() == size[2];
    }
};

std::mutex& volumesLock()
{
    static std::mutex lock;
    return lock;
}

// Never destroyed: freeing GPU memory during exit would race the runtime's own shutdown.
std::map<int, WorkVolumes>& volumesByDevice()
{
    static auto* const volumes = new std::map<int, WorkVolumes>();
    return *volumes;
}

void freeVolumes(WorkVolumes& volumes)
{
    if (volumes.lastUse != nullptr) {
        ONDRELLE_CHECK_CUDA(cudaEventSynchronize(volumes.lastUse));
        ONDRELLE_CHECK_CUDA(cudaEventDestroy(volumes.lastUse));
        volumes.lastUse = nullptr;
    }
    volumes.first.reset();
    volumes.second.reset();
}

// Under volumesLock().
WorkVolumes& volumesFor(int device, const int size[3])
{
    WorkVolumes& volumes = volumesByDevice()[device];
    if (!volumes.fits(size)) {
        freeVolumes(volumes);
        volumes.first = std::make_unique<TexSurf3D>(device, size[0], size[1], size[2], kFourChannels);
        volumes.second = std::make_unique<TexSurf3D>(device, size[0], size[1], size[2], kFourChannels);
    }
    if (volumes.lastUse == nullptr)
        ONDRELLE_THROW_ON_CUDA_ERROR(cudaEventCreateWithFlags(&volumes.lastUse, cudaEventDisableTiming));
    return volumes;
}

} // namespace

cudaError_t launchLutGaussianPass(int axis, int sizeX, int sizeY, int sizeZ, cudaSurfaceObject_t source,
                                  cudaSurfaceObject_t destination, int radius, float sigma, cudaStream_t stream)
{
    const long long nodes = static_cast<long long>(sizeX) * sizeY * sizeZ;
    if (sizeX <= 0 || sizeY <= 0 || sizeZ <= 0)
        return cudaSuccess;
    const dim3 grid(static_cast<unsigned>((nodes + kPassThreads - 1) / kPassThreads), 1, 1);
    const dim3 block(kPassThreads, 1, 1);
#if defined(ONDRELLE_GPU_STANDIN)
    if (axis >= 0 && axis <= 2 && radius >= 0 && standin::surfaceFits(source, sizeX, sizeY, sizeZ) &&
        standin::surfaceFits(destination, sizeX, sizeY, sizeZ)) {
        const standin::LutGaussianPassRows pass(axis, sizeX, sizeY, sizeZ, source, destination, radius, sigma);
        const bool ran =
            axis == 0   ? ondrelle_standin::launchHostTasks<k_gaussianFilterH_LUT_3D>("k_gaussianFilterH_LUT_3D", grid,
                                                                                    block, 0, stream, pass)
            : axis == 1 ? ondrelle_standin::launchHostTasks<k_gaussianFilterV_LUT_3D>("k_gaussianFilterV_LUT_3D", grid,
                                                                                    block, 0, stream, pass)
                        : ondrelle_standin::launchHostTasks<k_gaussianFilterD_LUT_3D>("k_gaussianFilterD_LUT_3D", grid,
                                                                                    block, 0, stream, pass);
        if (ran)
            return cudaGetLastError();
    }
#endif
    switch (axis) {
    case 0:
        ONDRELLE_LAUNCH(k_gaussianFilterH_LUT_3D, grid, block, 0, stream, sizeX, sizeY, sizeZ, source, destination,
                        radius, sigma);
        break;
    case 1:
        ONDRELLE_LAUNCH(k_gaussianFilterV_LUT_3D, grid, block, 0, stream, sizeX, sizeY, sizeZ, source, destination,
                        radius, sigma);
        break;
    case 2:
        ONDRELLE_LAUNCH(k_gaussianFilterD_LUT_3D, grid, block, 0, stream, sizeX, sizeY, sizeZ, source, destination,
                        radius, sigma);
        break;
    default:
        return cudaErrorInvalidValue;
    }
    return cudaGetLastError();
}

GaussianFilterLUT::GaussianFilterLUT(int device, int sizeX, int sizeY, int sizeZ, float sigma)
    : m_device(device), m_size{sizeX, sizeY, sizeZ}, m_sigma(sigma), m_radius(gaussian::radiusForSigma(sigma))
{
    if (!(sigma > 0.0f))
        throw std::invalid_argument("The table smoothing needs a positive sigma");
    const std::lock_guard<std::mutex> guard(volumesLock());
    volumesFor(device, m_size);
}

cudaError_t GaussianFilterLUT::apply(cudaStream_t stream, const TexSurf3D& source, TexSurf3D& destination)
{
    const auto fitsLattice = [&](const TexSurf3D& volume) {
        return volume.width() == m_size[0] && volume.height() == m_size[1] && volume.depth() == m_size[2];
    };
    if (!fitsLattice(source) || !fitsLattice(destination))
        throw std::invalid_argument("Table smoothing volumes must match the filter's lattice size");
    const std::lock_guard<std::mutex> guard(volumesLock());
    WorkVolumes& volumes = volumesFor(m_device, m_size);
    cudaError_t firstFailure = cudaSuccess;
    // Logs every failure with its line and keeps the first for the caller.
    const auto check = [&firstFailure](cudaError_t status, int line) {
        checkCudaError(static_cast<int>(status), __FILE__, line);
        if (firstFailure == cudaSuccess)
            firstFailure = status;
    };
    check(cudaStreamWaitEvent(stream, volumes.lastUse, 0), __LINE__);
    const int x = m_size[0], y = m_size[1], z = m_size[2];
    TexSurf3D& first = *volumes.first;
    TexSurf3D& second = *volumes.second;
    check(launchWriteTextureToSurface3D(x, y, z, source.texture(), first.surface(), stream), __LINE__);
    check(launchLutGaussianPass(0, x, y, z, first.surface(), second.surface(), m_radius, m_sigma, stream), __LINE__);
    check(launchLutGaussianPass(1, x, y, z, second.surface(), first.surface(), m_radius, m_sigma, stream), __LINE__);
    check(launchLutGaussianPass(2, x, y, z, first.surface(), second.surface(), m_radius, m_sigma, stream), __LINE__);
    check(launchWriteTextureToSurface3D(x, y, z, second.texture(), destination.surface(), stream), __LINE__);
    check(cudaEventRecord(volumes.lastUse, stream), __LINE__);
    return firstFailure;
}

void GaussianFilterLUT::releaseDeviceVolumes(int device)
{
    const std::lock_guard<std::mutex> guard(volumesLock());
    auto& volumes = volumesByDevice();
    const auto found = volumes.find(device);
    if (found == volumes.end())
        return;
    freeVolumes(found->second);
    volumes.erase(found);
}

bool GaussianFilterLUT::hasDeviceVolumes(int device)
{
    const std::lock_guard<std::mutex> guard(volumesLock());
    const auto& volumes = volumesByDevice();
    const auto found = volumes.find(device);
    return found != volumes.end() && found->second.first != nullptr;
}

} // namespace Vexa
