#pragma once
// Smooths 3D tables (four-channel lattices) with a separable, luminance-preserving Gaussian
// that leaves the grey axis's colour alone. The two work volumes it filters between are
// shared by every filter on the same GPU, under one process-wide lock.

#include "Textures/TexSurf3D_Cuda.h"

#include <cuda_runtime.h>

namespace Vexa {

class GaussianFilterLUT {
public:
    // radius = max(1, ⌈3σ⌉). Creates the GPU's two work volumes if they do not exist yet (a GPU
    // allocation failure throws CudaMemoryException).
    GaussianFilterLUT(int device, int sizeX, int sizeY, int sizeZ, float sigma);

    // destination ← smoothed source, both of the lattice size: source into work volume 1, along
    // red into volume 2, along green into 1, along blue into 2, then into destination. Launch
    // errors are logged and the first one is returned (cudaSuccess when every step was queued):
    // a destination with a step missing must not be used as a finished table. The work volumes
    // are re-made if they were released or are of another size.
    cudaError_t apply(cudaStream_t stream, const TexSurf3D& source, TexSurf3D& destination);

    // Frees the device's shared work volumes once the work queued on them is done. For the
    // teardown of the device's resources; a later apply() makes them again.
    static void releaseDeviceVolumes(int device);
    static bool hasDeviceVolumes(int device);

    int device() const { return m_device; }
    float sigma() const { return m_sigma; }
    int radius() const { return m_radius; }

private:
    int m_device;
    int m_size[3];
    float m_sigma;
    int m_radius;
};

// One pass along axis 0 (k_gaussianFilterH_LUT_3D), 1 (…V…) or 2 (…D…), in blocks of 1024
// threads, reading the source volume through its surface. Returns cudaGetLastError().
cudaError_t launchLutGaussianPass(int axis, int sizeX, int sizeY, int sizeZ, cudaSurfaceObject_t source,
                                  cudaSurfaceObject_t destination, int radius, float sigma, cudaStream_t stream);

} // namespace Vexa
