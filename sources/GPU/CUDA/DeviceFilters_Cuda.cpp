/*
 * Builds, resizes and tears down one device's spatial filters, keeping the two low-pass filters'
 * sigmas in step with the settings. The constructor stores both frequency blends, and followSigmas
 * compares against those stored values, so a filter is re-sigma'd only on change. Resize and the
 * destructor both hand the filters' sets back to the shared pool before the pool drops them.
 */
#include "DeviceFilters_Cuda.h"

namespace Vexa {

namespace {

constexpr int kFourChannels = 4;
constexpr float kTableSmoothingSigma = 1.5f;

} // namespace

// The low-pass filters take m_pool and the stored sigmas, which are declared earlier and so
// already built when they are.
DeviceFilters::DeviceFilters(int device, int width, int height, const OndrelleModulesSettings& settings,
                             int tableSize)
    : m_device(device),
      m_tableSize(tableSize),
      m_freqSigma3D(settings.tf3D.freqBlend),
      m_freqSigmaFx(settings.effects.effects_freqBlend),
      m_pool(device),
      m_gaussian3D(device, m_pool, width, height, m_freqSigma3D, kFourChannels),
      m_gaussianFx(device, m_pool, width, height, m_freqSigmaFx, kFourChannels),
      m_lutGaussian(device, tableSize, tableSize, tableSize, kTableSmoothingSigma),
      m_blurSurface(device, width, height, kFourChannels),
      m_scratchLut(device, tableSize, tableSize, tableSize, kFourChannels),
      m_lanczos(device, width, height, make_float2(1.0f, 1.0f), kFourChannels, cudaBoundaryModeClamp)
{
}

DeviceFilters::~DeviceFilters()
{
    // Order matters: the filters return their sets first, then the pool frees everything, then the
    // device's shared smoothing volumes go.
    m_gaussian3D.release(m_pool);
    m_gaussianFx.release(m_pool);
    m_pool.releaseAll();
    GaussianFilterLUT::releaseDeviceVolumes(m_device);
}

void DeviceFilters::resize(int width, int height)
{
    m_gaussian3D.release(m_pool);
    m_gaussianFx.release(m_pool);
    // Purged before the new size is made, so the old-size sets are not held alongside the new
    // ones.
    m_pool.purge();
    m_blurSurface.resize(m_device, width, height, kFourChannels);
    m_gaussian3D.resize(m_pool, width, height);
    m_gaussianFx.resize(m_pool, width, height);
    m_lanczos.resize(width, height, cudaBoundaryModeClamp);
}

void DeviceFilters::followSigmas(const OndrelleModulesSettings& settings)
{
    // Compared as the settings hold them: a NaN never equals itself, so it is set every time
    // (and the filter then copies).
    if (settings.tf3D.freqBlend != m_freqSigma3D) {
        m_freqSigma3D = settings.tf3D.freqBlend;
        // Stored first, so the next followSigmas sees this value and leaves the filter alone.
        m_gaussian3D.setSigma(m_freqSigma3D);
    }
    if (settings.effects.effects_freqBlend != m_freqSigmaFx) {
        m_freqSigmaFx = settings.effects.effects_freqBlend;
        m_gaussianFx.setSigma(m_freqSigmaFx);
    }
}

} // namespace Vexa
