#pragma once
// Keeps the smoothed 3D tables of the most recently used vertex-transformation settings on
// one GPU, so scrubbing between a few looks does not rebuild them. One per device record; used
// only inside the dispatcher's serialised pipeline run, so it takes no lock of its own.

#include "Filters/GaussianFilterLUT_Cuda.h"
#include "LutKey.h"
#include "Modules/TF3D/TF3DSettings.h"
#include "Textures/TexSurf3D_Cuda.h"

#include <cuda_runtime.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Vexa {

struct LutCacheStatistics {
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::uint64_t evictions = 0;
    std::uint64_t inserts = 0;
    std::uint64_t expirations = 0;
    std::uint64_t peakEntries = 0;
};

class TF3DLutCache {
public:
    static constexpr int kLatticeSize = 128;
    static constexpr float kSmoothingSigma = 1.5f;
    static constexpr std::size_t kMaxEntries = 10;
    // Renders without use after which an entry may make room for a new one.
    static constexpr std::uint32_t kEvictAfterIdleRenders = 11;
    // Renders without use after which the sweep drops an entry.
    static constexpr std::uint32_t kExpireAfterIdleRenders = 126;

    // Evaluates the unsmoothed table of the render's settings into `lattice` (size³, four
    // channels) on `stream` and returns the launch status: the pipeline passes the Prep stage
    // of the vertex transformation.
    using TableBuilder = std::function<cudaError_t(int size, TexSurf3D& lattice, cudaStream_t stream)>;

    // Called before the cache frees a table that earlier queued work may still read, at most
    // once per render: the pipeline waits there for its previous run to finish on the GPU.
    using FreeGuard = std::function<void()>;

    TF3DLutCache() = default;
    ~TF3DLutCache();
    TF3DLutCache(const TF3DLutCache&) = delete;
    TF3DLutCache& operator=(const TF3DLutCache&) = delete;

    void setFreeGuard(FreeGuard guard) { m_freeGuard = std::move(guard); }

    // Once per render, before sweep(). Tables retired during the previous render are freed
    // here: the previous render's queued stages are the last that may read them. One freed table
    // of the cache's size is kept as the spare the next miss builds into, which spares it a fresh
    // allocation (on the CUDA stand-in, 32 MB of pages faulted in and cleared).
    void tick();
    // Drops every entry unused for kExpireAfterIdleRenders renders.
    void sweep();

    // The smoothed table of `settings`: cached, pending or built now (builder into
    // `scratchLattice`, smoothed by `lutFilter` into a new table). Valid at least until the next
    // tick(). A GPU allocation failure throws CudaMemoryException; no table (nullptr, with an
    // error line in the user log) when the host runs out of memory for the table object or a
    // step of the build or of the smoothing fails: such a table is never cached.
    const TexSurf3D* getLut(cudaStream_t stream, int device, TexSurf3D& scratchLattice, GaussianFilterLUT& lutFilter,
                            const TF3DSettings& settings, int size, const TableBuilder& build);

    // Frees every table (cached, pending, retired, spare), zeroes the statistics and the process-wide
    // count. The render counter goes on. For the release of the pipeline's GPU buffers.
    void clear();

    const LutCacheStatistics& statistics() const { return m_statistics; }
    std::size_t entryCount() const { return m_entries.size(); }
    std::uint32_t renderCounter() const { return m_renderCounter; }
    bool hasPendingLut() const { return m_pending.lut != nullptr; }

private:
    struct LutEntry {
        TF3DSettings settings;
        std::unique_ptr<TexSurf3D> lut;
        std::uint32_t lastUsed = 0;
        std::uint32_t created = 0;
        std::size_t hash = 0;
    };
    // A table built while the cache was full and none of its entries idle long enough.
    struct PendingLut {
        LutKey key{};
        TF3DSettings settings{};
        std::unique_ptr<TexSurf3D> lut;
        std::uint32_t lastUsed = 0;
    };

    bool makeRoom();
    void insert(const LutKey& key, const TF3DSettings& settings, std::unique_ptr<TexSurf3D> lut);
    const TexSurf3D* usePending(const LutKey& key);
    void retirePending();
    void retireAllTables();
    void publishCount() const;
    void guardFree();
    // Frees `lut` behind the guard, keeping it as the spare when there is none of its size.
    void release(std::unique_ptr<TexSurf3D> lut);
    std::unique_ptr<TexSurf3D> newTable(int device, int size);

    std::unordered_map<LutKey, LutEntry, LutKeyHash> m_entries;
    std::uint32_t m_renderCounter = 0;
    int m_lutSize = kLatticeSize;
    PendingLut m_pending;
    std::vector<std::unique_ptr<TexSurf3D>> m_retired;
    // A freed table no queued work reads any more, and the render it was freed in.
    std::unique_ptr<TexSurf3D> m_spare;
    std::uint32_t m_spareSince = 0;
    LutCacheStatistics m_statistics;
    FreeGuard m_freeGuard;
    bool m_freeGuarded = false; // the guard ran during this render
};

} // namespace Vexa
