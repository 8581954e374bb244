#pragma once
// The spatial resources of one device record: the scratch pool, the low-pass filters of the two
// frequency splits (3D vertex transformations and effects) with their low-pass surface, and the
// smoothing of 3D tables with its scratch lattice, and the Lanczos filter of the overlay composites. Made with the device's buffers, resized and
// re-sigma'd in place, and released with them.

#include "Filters/GaussianFilterLUT_Cuda.h"
#include "Filters/GaussianFilter_Cuda.h"
#include "Filters/LanczosFilter_Cuda.h"
#include "Filters/SpatialFilterPool_Cuda.h"
#include "Settings/OndrelleModulesSettings.h"
#include "Textures/TexSurf3D_Cuda.h"
#include "Textures/TexSurf_Cuda.h"

#include <memory>

namespace Vexa {

class DeviceFilters {
public:
    static constexpr int kTableSize = 128;

    // Builds, in order, the pool, the two low-pass filters (σ from the settings' frequency
    // blends), the table smoothing, the low-pass surface and the scratch lattice (tableSize³:
    // kTableSize in the product; tests that build many tables use smaller ones). GPU allocation
    // failures throw CudaMemoryException; a buffer set the pool cannot make throws
    // std::runtime_error.
    DeviceFilters(int device, int width, int height, const OndrelleModulesSettings& settings,
                  int tableSize = kTableSize);
    // Frees the pool's sets and the device's shared smoothing volumes with the rest.
    ~DeviceFilters();
    DeviceFilters(const DeviceFilters&) = delete;
    DeviceFilters& operator=(const DeviceFilters&) = delete;

    // A new image size: both filters let go of their sets, the pool drops them at once, then
    // the surface and the filters are made for the new size.
    void resize(int width, int height);
    // Re-derives a filter's kernel only when its frequency blend changed since it was set.
    void followSigmas(const OndrelleModulesSettings& settings);
    void purgeIfRequested() { m_pool.purgeIfRequested(); }

    int device() const { return m_device; }
    int tableSize() const { return m_tableSize; }
    GaussianFilter& lowPass3D() { return m_gaussian3D; }
    GaussianFilter& lowPassEffects() { return m_gaussianFx; }
    GaussianFilterLUT& tableSmoothing() { return m_lutGaussian; }
    TexSurf& lowPassSurface() { return m_blurSurface; }
    TexSurf3D& scratchLattice() { return m_scratchLut; }
    // Image-sized, clamping at the borders: shrinks the image beside an overlay.
    LanczosFilter& lanczos() { return m_lanczos; }
    float sigma3D() const { return m_freqSigma3D; }
    float sigmaEffects() const { return m_freqSigmaFx; }
    const CudaSpatialFilterPool& pool() const { return m_pool; }

private:
    int m_device;
    int m_tableSize;
    float m_freqSigma3D;
    float m_freqSigmaFx;
    CudaSpatialFilterPool m_pool;
    GaussianFilter m_gaussian3D;
    GaussianFilter m_gaussianFx;
    GaussianFilterLUT m_lutGaussian;
    TexSurf m_blurSurface;
    TexSurf3D m_scratchLut;
    LanczosFilter m_lanczos;
};

} // namespace Vexa
