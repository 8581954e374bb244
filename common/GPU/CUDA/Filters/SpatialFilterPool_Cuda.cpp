/*
 * Keeps one shared buffer set per key under a mutex. acquire hands back the stored set, adding the
 * pyramid if it is asked for and missing, or else creates and stores a new one. Failed allocations
 * are logged and return an empty pointer. Counters track requests, sets created and bytes
 * allocated. purge drops the sets that no caller still holds; requestPurge only raises an atomic
 * flag, and purgeIfRequested performs the purge later.
 */
#include "Filters/SpatialFilterPool_Cuda.h"

#include "Log/LogMessage.h"

namespace Vexa {

namespace {

void logAllocationFailure(const char* what, const SpatialBufferKey& key)
{
    logMessage(std::string("[SpatialFilter Pool] ") + what + " allocation failed for: " + describe(key),
               LogLevel::error);
}

} // namespace

CudaSpatialFilterPool::CudaSpatialFilterPool(int device) : m_device(device) {}

CudaSpatialFilterPool::~CudaSpatialFilterPool() { releaseAll(); }

std::shared_ptr<ISpatialBufferSet> CudaSpatialFilterPool::acquire(const SpatialBufferKey& key, bool withDownsample)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_sets.find(key);
    // A new key goes to createSet, which counts the request only once its allocation succeeds.
    if (found == m_sets.end())
        return createSet(key, withDownsample);
    ++m_requests;
    return completeSet(found->second, withDownsample);
}

std::shared_ptr<ISpatialBufferSet> CudaSpatialFilterPool::createSet(const SpatialBufferKey& key, bool withDownsample)
{
    auto set = std::make_shared<CudaSpatialBufferSet>(m_device, key);
    if (!set->allocateMain()) {
        logAllocationFailure("Main buffer", key);
        // Returning before the emplace keeps a failed set out of the map; it is freed when this
        // local pointer goes.
        return {};
    }
    if (withDownsample && !set->allocateDownsample()) {
        logAllocationFailure("Downsample buffer", key);
        return {};
    }
    ++m_requests;
    ++m_setsCreated;
    m_totalBytes += set->bytes();
    m_sets.emplace(key, set);
    return set;
}

std::shared_ptr<ISpatialBufferSet> CudaSpatialFilterPool::completeSet(const std::shared_ptr<CudaSpatialBufferSet>& set,
                                                                      bool withDownsample)
{
    if (withDownsample && !set->hasDownsample()) {
        // Taking the size before allocating adds only the new pyramid's bytes, not the main
        // buffer's a second time.
        const std::size_t before = set->bytes();
        if (!set->allocateDownsample()) {
            logAllocationFailure("Downsample buffer", set->key());
            return {};
        }
        m_totalBytes += set->bytes() - before;
    }
    return set;
}

void CudaSpatialFilterPool::requestPurge() { m_purgeRequested = true; }

void CudaSpatialFilterPool::purgeIfRequested()
{
    // exchange clears the flag as it reads it, so several requests made before this call cause a
    // single purge.
    if (m_purgeRequested.exchange(false))
        purge();
}

void CudaSpatialFilterPool::purge()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_sets.begin(); it != m_sets.end();) {
        // A count of one means only the map still holds the set, so no filter is using its
        // buffers.
        if (it->second.use_count() == 1) {
            m_totalBytes -= it->second->bytes();
            it = m_sets.erase(it);
        } else {
            ++it;
        }
    }
}

void CudaSpatialFilterPool::releaseAll()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    for (auto& entry : m_sets)
        entry.second->release();
    m_sets.clear();
    m_totalBytes = 0;
    m_purgeRequested = false;
}

std::size_t CudaSpatialFilterPool::totalBytes() const { return m_totalBytes.load(); }

std::string CudaSpatialFilterPool::totalBytesText() const { return formatByteTotal(totalBytes()); }

std::size_t CudaSpatialFilterPool::setCount() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_sets.size();
}

std::string formatByteTotal(std::size_t bytes)
{
    constexpr std::size_t kKilo = 1024;
    // Integer division truncates: 1536 bytes reads "1 KB", and 1048575 bytes reads "1023 KB".
    if (bytes < kKilo)
        return std::to_string(bytes) + " B";
    if (bytes < kKilo * kKilo)
        return std::to_string(bytes / kKilo) + " KB";
    return std::to_string(bytes / (kKilo * kKilo)) + " MB";
}

} // namespace Vexa
