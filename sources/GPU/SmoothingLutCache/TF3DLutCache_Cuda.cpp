#include "TF3DLutCache_Cuda.h"

#include "Errors/CudaErrorCheck.h"
#include "Log/LogMessage.h"
#include "SmoothedTableCount.h"

#include <algorithm>
#include <new>

namespace Vexa {

namespace {

constexpr int kFourChannels = 4;

} // namespace

TF3DLutCache::~TF3DLutCache() { clear(); }

void TF3DLutCache::tick()
{
    ++m_renderCounter;
    m_freeGuarded = false;
    for (auto& lut : m_retired)
        release(std::move(lut));
    m_retired.clear();
}

void TF3DLutCache::guardFree()
{
    if (!m_freeGuarded && m_freeGuard)
        m_freeGuard();
    m_freeGuarded = true;
}

void TF3DLutCache::release(std::unique_ptr<TexSurf3D> lut)
{
    if (!lut)
        return;
    guardFree();
    const bool cacheSize = lut->width() == m_lutSize && lut->height() == m_lutSize && lut->depth() == m_lutSize;
    if (!m_spare && cacheSize) {
        m_spare = std::move(lut);
        m_spareSince = m_renderCounter;
    }
}

std::unique_ptr<TexSurf3D> TF3DLutCache::newTable(int device, int size)
{
    if (m_spare && m_spare->device() == device && m_spare->width() == size && m_spare->height() == size &&
        m_spare->depth() == size)
        return std::move(m_spare);
    return std::make_unique<TexSurf3D>(device, size, size, size, kFourChannels);
}

void TF3DLutCache::sweep()
{
    bool removed = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (m_renderCounter - it->second.lastUsed >= kExpireAfterIdleRenders) {
            release(std::move(it->second.lut));
            it = m_entries.erase(it);
            ++m_statistics.expirations;
            removed = true;
        } else {
            ++it;
        }
    }
    if (m_pending.lut && m_renderCounter - m_pending.lastUsed >= kExpireAfterIdleRenders)
        retirePending();
    // The spare was freed behind the guard already; an idle cache gives its memory back.
    if (m_spare && m_renderCounter - m_spareSince >= kExpireAfterIdleRenders)
        m_spare.reset();
    if (removed)
        publishCount();
}

const TexSurf3D* TF3DLutCache::getLut(cudaStream_t stream, int device, TexSurf3D& scratchLattice,
                                      GaussianFilterLUT& lutFilter, const TF3DSettings& settings, int size,
                                      const TableBuilder& build)
{
    if (size != m_lutSize) {
        retireAllTables();
        m_spare.reset();
        m_lutSize = size;
    }
    const LutKey key = lutKeyOf(settings);

    const auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        found->second.lastUsed = m_renderCounter;
        ++m_statistics.hits;
        return found->second.lut.get();
    }
    if (const TexSurf3D* pending = usePending(key))
        return pending;

    ++m_statistics.misses;
    const bool room = makeRoom();

    std::unique_ptr<TexSurf3D> lut;
    try {
        lut = newTable(device, size);
    } catch (const std::bad_alloc&) {
        logMessage("[Smoothing Cache] ERROR: Failed to allocate LUT texture!", LogLevel::error);
        return nullptr;
    }
    const cudaError_t built = build(size, scratchLattice, stream);
    ONDRELLE_CHECK_CUDA(built);
    const cudaError_t smoothed = lutFilter.apply(stream, scratchLattice, *lut);
    if (built != cudaSuccess || smoothed != cudaSuccess) {
        // A table with a step missing is wrong wherever it is used: it is neither handed out nor
        // kept, so the next request builds it again. Steps queued before the failure may still
        // write it, so it goes with the retired tables.
        m_retired.push_back(std::move(lut));
        return nullptr;
    }

    const TexSurf3D* const result = lut.get();
    // A key with a NaN never matches, not even itself: caching its table would only take the
    // place of one that can be hit.
    const bool cacheable = key == key;
    if (room && cacheable) {
        insert(key, settings, std::move(lut));
    } else {
        // The table stays readable until the next render's tick even when a later request
        // replaces it: the Exec stage queued with it may not have run yet.
        retirePending();
        m_pending = PendingLut{key, settings, std::move(lut), m_renderCounter};
    }
    return result;
}

// The pending table is reused while its look is asked for, and enters the cache as soon as
// there is room.
const TexSurf3D* TF3DLutCache::usePending(const LutKey& key)
{
    if (!m_pending.lut || !(m_pending.key == key))
        return nullptr;
    ++m_statistics.hits;
    m_pending.lastUsed = m_renderCounter;
    const TexSurf3D* const lut = m_pending.lut.get();
    if (makeRoom()) {
        insert(key, m_pending.settings, std::move(m_pending.lut));
        m_pending = PendingLut{};
    }
    return lut;
}

bool TF3DLutCache::makeRoom()
{
    if (m_entries.size() < kMaxEntries)
        return true;
    auto oldest = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->second.lastUsed < oldest->second.lastUsed)
            oldest = it;
    if (m_renderCounter - oldest->second.lastUsed < kEvictAfterIdleRenders)
        return false;
    release(std::move(oldest->second.lut));
    m_entries.erase(oldest);
    ++m_statistics.evictions;
    publishCount();
    return true;
}

void TF3DLutCache::insert(const LutKey& key, const TF3DSettings& settings, std::unique_ptr<TexSurf3D> lut)
{
    LutEntry entry;
    entry.settings = settings;
    entry.lut = std::move(lut);
    entry.lastUsed = m_renderCounter;
    entry.created = m_renderCounter;
    entry.hash = LutKeyHash{}(key);
    m_entries.insert_or_assign(key, std::move(entry));
    ++m_statistics.inserts;
    m_statistics.peakEntries = std::max<std::uint64_t>(m_statistics.peakEntries, m_entries.size());
    publishCount();
}

void TF3DLutCache::retirePending()
{
    if (m_pending.lut)
        m_retired.push_back(std::move(m_pending.lut));
    m_pending = PendingLut{};
}

void TF3DLutCache::retireAllTables()
{
    retirePending();
    for (auto& entry : m_entries)
        m_retired.push_back(std::move(entry.second.lut));
    m_entries.clear();
    publishCount();
}

void TF3DLutCache::clear()
{
    m_pending = PendingLut{};
    m_retired.clear();
    m_spare.reset();
    m_entries.clear();
    m_statistics = LutCacheStatistics{};
    smoothedTableCount().exchange(0);
}

void TF3DLutCache::publishCount() const { smoothedTableCount().exchange(static_cast<int>(m_entries.size())); }

} // namespace Vexa
