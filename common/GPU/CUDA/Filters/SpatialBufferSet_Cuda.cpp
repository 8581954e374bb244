/*
 * Owns the TexSurf buffers for one key. allocateMain makes the full-size buffer once.
 * allocateDownsample makes all six pyramid buffers together or leaves none. release frees both
 * kinds. main and level throw logic_error when asked for a buffer that does not exist. bytes
 * totals whatever is allocated at the moment, and the pool's byte accounting reads it before and
 * after allocating.
 */
#include "Filters/SpatialBufferSet_Cuda.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Vexa {

CudaSpatialBufferSet::CudaSpatialBufferSet(int device, const SpatialBufferKey& key) : m_device(device), m_key(key) {}

bool CudaSpatialBufferSet::allocateMain()
{
    // A non-positive side yields false with nothing allocated, and the pool logs that as a
    // failure.
    if (m_key.width <= 0 || m_key.height <= 0)
        return false;
    // A second call keeps the existing buffer rather than replacing it.
    if (!m_main)
        m_main = std::make_unique<TexSurf>(m_device, m_key.width, m_key.height, channelsOf(m_key.format));
    return true;
}

bool CudaSpatialBufferSet::allocateDownsample()
{
    if (m_key.width <= 0 || m_key.height <= 0)
        return false;
    // Only a complete set of six counts; a set with none is built from scratch.
    if (hasDownsample())
        return true;
    // If a TexSurf constructor throws part way, the buffers already made are reset before
    // rethrowing, so the set never holds a partial pyramid and hasDownsample stays false.
    try {
        for (int level = 1; level <= kLevelCount; ++level) {
            // An image smaller than the level's step still gets a 1-pixel level, so a thumbnail
            // can be given a filter; the filter does not blur through an empty level.
            const int width = std::max(1, pyramidSide(m_key.width, level));
            // A side of 1000 gives 500, 250 and 125; a side of 5 gives 2, 1 and 0, and the 0 is
            // raised to 1.
            const int height = std::max(1, pyramidSide(m_key.height, level));
            // Slot copy·3 + level − 1 puts the levels at 0 … 2 and their work copies at 3 … 5, the
            // layout that level() indexes.
            for (int copy = 0; copy < 2; ++copy)
                m_levels[static_cast<std::size_t>(copy * kLevelCount + level - 1)] =
                    std::make_unique<TexSurf>(m_device, width, height, channelsOf(m_key.format));
        }
    } catch (...) {
        for (auto& buffer : m_levels)
            buffer.reset();
        throw;
    }
    return true;
}

void CudaSpatialBufferSet::release()
{
    m_main.reset();
    for (auto& buffer : m_levels)
        buffer.reset();
}

TexSurf& CudaSpatialBufferSet::main()
{
    if (!m_main)
        throw std::logic_error("Spatial buffer set " + describe(m_key) + " has no main buffer");
    return *m_main;
}

TexSurf& CudaSpatialBufferSet::level(int index)
{
    if (index < 0 || index >= 2 * kLevelCount || !m_levels[static_cast<std::size_t>(index)])
        throw std::logic_error("Spatial buffer set " + describe(m_key) + " has no level buffer " +
                               std::to_string(index));
    return *m_levels[static_cast<std::size_t>(index)];
}

bool CudaSpatialBufferSet::hasDownsample() const
{
    return std::all_of(m_levels.begin(), m_levels.end(), [](const auto& buffer) { return buffer != nullptr; });
}

std::size_t CudaSpatialBufferSet::bytes() const
{
    std::size_t total = m_main ? m_main->bytes() : 0;
    for (const auto& buffer : m_levels)
        total += buffer ? buffer->bytes() : 0;
    return total;
}

} // namespace Vexa
