#pragma once
// Scratch buffer sets shared by the spatial filters of one device: filters of the same image
// size and format get the same set, so the buffers exist once however many filters use them.

#include "Filters/SpatialBufferKey.h"
#include "Filters/SpatialBufferSet_Cuda.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Vexa {

class ISpatialFilterPool {
public:
    virtual ~ISpatialFilterPool() = default;
    // The shared set for `key`, with its pyramid levels when asked; empty (and an error line in
    // the user log) when the set cannot be made. GPU allocation failures throw
    // CudaMemoryException.
    virtual std::shared_ptr<ISpatialBufferSet> acquire(const SpatialBufferKey& key, bool withDownsample) = 0;
    virtual void requestPurge() = 0;
    virtual void purgeIfRequested() = 0;
    // Drops every set that only the pool still holds.
    virtual void purge() = 0;
    virtual std::size_t totalBytes() const = 0;
    virtual std::string totalBytesText() const = 0;
    virtual int device() const = 0;
};

class CudaSpatialFilterPool final : public ISpatialFilterPool {
public:
    explicit CudaSpatialFilterPool(int device);
    ~CudaSpatialFilterPool() override;
    CudaSpatialFilterPool(const CudaSpatialFilterPool&) = delete;
    CudaSpatialFilterPool& operator=(const CudaSpatialFilterPool&) = delete;

    std::shared_ptr<ISpatialBufferSet> acquire(const SpatialBufferKey& key, bool withDownsample) override;
    void requestPurge() override;
    void purgeIfRequested() override;
    void purge() override;
    std::size_t totalBytes() const override;
    std::string totalBytesText() const override;
    int device() const override { return m_device; }

    // Frees the GPU memory of every set, including sets a filter still holds (that filter can
    // no longer run until it acquires again). For the teardown of the device's resources.
    void releaseAll();

    std::uint64_t requests() const { return m_requests.load(); }
    std::uint64_t setsCreated() const { return m_setsCreated.load(); }
    std::size_t setCount() const;

private:
    std::shared_ptr<ISpatialBufferSet> createSet(const SpatialBufferKey& key, bool withDownsample);
    std::shared_ptr<ISpatialBufferSet> completeSet(const std::shared_ptr<CudaSpatialBufferSet>& set,
                                                   bool withDownsample);

    int m_device;
    mutable std::mutex m_lock;
    std::unordered_map<SpatialBufferKey, std::shared_ptr<CudaSpatialBufferSet>, SpatialBufferKeyHash> m_sets;
    std::atomic<bool> m_purgeRequested{false};
    std::atomic<std::size_t> m_totalBytes{0};
    std::atomic<std::uint64_t> m_requests{0};
    std::atomic<std::uint64_t> m_setsCreated{0};
};

// A whole number with its unit: " B" below 1024 bytes, " KB" (truncated) below 1024², " MB"
// (truncated) above.
std::string formatByteTotal(std::size_t bytes);

} // namespace Vexa
