/*
 * Exercises the cache that builds and smooths 3D lookup tables for sets of look settings, on a
 * CUDA runtime whose hooks can reset state and make the next allocations fail. Each test advances
 * renders through tick and then sweep, and requests tables through a builder that fills every node
 * with the look's global saturation. Reading back one node then tells which look built a table.
 * The tests cover which settings fields select a table, keys holding NaN, the full cache with its
 * pending table, eviction and expiry by idle renders, the free guard, reuse of a freed table, and
 * failed allocations.
 */
#include "Errors/CudaMemoryException.h"
#include "SmoothedTableCount.h"
#include "TF3DLutCache_Cuda.h"

#include <cuda_runtime.h>
#include <cuda_standin_hooks.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace lutcache_test {
namespace {

using Vexa::TexSurf3D;
using Vexa::TF3DLutCache;
using Vexa::TF3DSettings;

// Small tables keep each build cheap; the cache's rules do not depend on the size.
constexpr int kSize = 6;
constexpr int kDevice = 0;

// Starts from value-initialized settings, so besides enabled the global saturation is the only
// field set, and different values give different looks.
TF3DSettings look(float globalDeltaSat)
{
    TF3DSettings settings{};
    settings.enabled = 1;
    settings.globalDeltaSat = globalDeltaSat;
    return settings;
}

class LutCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears injected allocation failures and any other hook state left by an earlier test
        // before device objects are made.
        ondrelle_standin::hooks::resetAll();
        // The scratch lattice holds four channels per node, and the filter is made with the
        // cache's own smoothing sigma.
        m_scratch = std::make_unique<TexSurf3D>(kDevice, kSize, kSize, kSize, 4);
        m_filter = std::make_unique<Vexa::GaussianFilterLUT>(kDevice, kSize, kSize, kSize,
                                                             TF3DLutCache::kSmoothingSigma);
    }
    void TearDown() override
    {
        // The cache gives up its tables before the scratch lattice and the filter's device volumes
        // go; the last-error check then catches any CUDA error a test left unread.
        m_cache.clear();
        m_scratch.reset();
        Vexa::GaussianFilterLUT::releaseDeviceVolumes(kDevice);
        EXPECT_EQ(cudaGetLastError(), cudaSuccess);
        ondrelle_standin::hooks::resetAll();
    }

    // Fills the lattice with the look's global saturation, so a table shows which look built it.
    const TexSurf3D* request(const TF3DSettings& settings)
    {
        return m_cache.getLut(nullptr, kDevice, *m_scratch, *m_filter, settings, kSize,
                              [&](int size, TexSurf3D& lattice, cudaStream_t) {
                                  // Counts builder calls, so tests can tell a cache hit from a
                                  // fresh build.
                                  ++m_builds;
                                  const float v = settings.globalDeltaSat;
                                  // Size cubed nodes, 216 for size 6, each (v, v, v, 1).
                                  const std::vector<float4> nodes(static_cast<size_t>(size) * size * size,
                                                                  make_float4(v, v, v, 1));
                                  cudaMemcpy3DParms copy{};
                                  // The pitch is one row of size float4 values, with size rows per
                                  // slice, which matches the packed host vector.
                                  copy.srcPtr = make_cudaPitchedPtr(const_cast<float4*>(nodes.data()),
                                                                    size * sizeof(float4), size, size);
                                  copy.dstArray = lattice.array();
                                  copy.extent = make_cudaExtent(size, size, size);
                                  copy.kind = cudaMemcpyHostToDevice;
                                  // The builder hands the copy's CUDA status back to the cache.
                                  return cudaMemcpy3D(&copy);
                              });
    }

    float valueOf(const TexSurf3D* table)
    {
        std::vector<float4> nodes(static_cast<size_t>(kSize) * kSize * kSize);
        cudaMemcpy3DParms copy{};
        copy.srcArray = table->array();
        copy.dstPtr = make_cudaPitchedPtr(nodes.data(), kSize * sizeof(float4), kSize, kSize);
        copy.extent = make_cudaExtent(kSize, kSize, kSize);
        copy.kind = cudaMemcpyDeviceToHost;
        EXPECT_EQ(cudaMemcpy3D(&copy), cudaSuccess);
        // Every node was filled with one value, so the middle node, index 108 of 216, shows the
        // look that built the table.
        return nodes[nodes.size() / 2].x;
    }

    void nextRender()
    {
        // One render: the counter advances, then the sweep expires, evicts and frees what it may.
        m_cache.tick();
        m_cache.sweep();
    }

    // Ten looks, one per render, filling the cache.
    void fillWithTenLooks()
    {
        // Render i + 1 requests look 0.1 * i, so look 0 is the least recently used when the loop
        // ends.
        for (int i = 0; i < 10; ++i) {
            nextRender();
            ASSERT_NE(request(look(0.1f * i)), nullptr);
        }
        ASSERT_EQ(m_cache.entryCount(), 10u);
    }

    TF3DLutCache m_cache;
    std::unique_ptr<TexSurf3D> m_scratch;
    std::unique_ptr<Vexa::GaussianFilterLUT> m_filter;
    int m_builds = 0;
};

// None of these fields is part of the key: each changed look below finds the first table, giving
// six hits after one miss and a single build.
TEST_F(LutCacheTest, BlendsRollOffSwitchAndTargetsShareOneTable)
{
    nextRender();
    const TexSurf3D* first = request(look(0.25f));
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(valueOf(first), 0.25f, 1e-6f);

    const std::function<void(TF3DSettings&)> changes[] = {
        [](TF3DSettings& s) { s.globalBlend = 0.3f; },
        [](TF3DSettings& s) { s.freqBlend = 4.0f; },
        [](TF3DSettings& s) { s.summits[2].satRolloff = 0.7f; },
        [](TF3DSettings& s) { s.summits[4].satRolloffThreshold = 0.2f; },
        [](TF3DSettings& s) { s.summits[1].target[0] = 0.9f; },
        [](TF3DSettings& s) { s.enabled = 0; },
    };
    for (const auto& change : changes) {
        nextRender();
        TF3DSettings settings = look(0.25f);
        change(settings);
        EXPECT_EQ(request(settings), first);
    }
    EXPECT_EQ(m_builds, 1);
    EXPECT_EQ(m_cache.statistics().hits, 6u);
    EXPECT_EQ(m_cache.statistics().misses, 1u);
}

TEST_F(LutCacheTest, TheSmallestChangeOfAShapingFieldBuildsAnotherTable)
{
    // Each change is the smallest possible step from the base look, such as the next float above
    // zero, yet each makes a new key and a new build, seven counting the base.
    const std::function<void(TF3DSettings&)> changes[] = {
        [](TF3DSettings& s) { s.summits[3].deltaHue = std::nextafter(0.0f, 1.0f); },
        [](TF3DSettings& s) { s.summits[5].enabled = true; },
        [](TF3DSettings& s) { s.summits[0].bleachChromaThreshold = std::nextafter(0.0f, -1.0f); },
        [](TF3DSettings& s) { s.enhanceEnabled = 1; },
        [](TF3DSettings& s) { s.lipsSat = 1e-30f; },
        [](TF3DSettings& s) { s.globalLowSat = std::nextafter(0.0f, 1.0f); },
    };
    nextRender();
    const TexSurf3D* base = request(look(0.0f));
    for (const auto& change : changes) {
        TF3DSettings settings = look(0.0f);
        change(settings);
        EXPECT_NE(request(settings), base);
    }
    EXPECT_EQ(m_builds, 7);
    nextRender();
    EXPECT_EQ(request(look(0.0f)), base) << "changing back finds the old table";

    TF3DSettings negativeZero = look(0.0f);
    negativeZero.globalDeltaSat = -0.0f;
    // Negative zero compares equal to zero and hashes the same, so it finds the base table without
    // a build.
    EXPECT_EQ(request(negativeZero), base);
    EXPECT_EQ(Vexa::LutKeyHash{}(Vexa::lutKeyOf(negativeZero)), Vexa::LutKeyHash{}(Vexa::lutKeyOf(look(0.0f))));
    EXPECT_EQ(m_builds, 7);
}

TEST_F(LutCacheTest, AKeyWithNaNNeverHitsNorTakesAPlace)
{
    // A NaN never compares equal, so this key could never be found again; the cache builds it on
    // each request and stores no entry.
    TF3DSettings settings = look(0.5f);
    settings.summits[2].colorBoost = std::numeric_limits<float>::quiet_NaN();
    nextRender();
    ASSERT_NE(request(settings), nullptr);
    nextRender();
    ASSERT_NE(request(settings), nullptr);
    EXPECT_EQ(m_builds, 2);
    EXPECT_EQ(m_cache.entryCount(), 0u);
    EXPECT_EQ(m_cache.statistics().hits, 0u);
}

TEST_F(LutCacheTest, AFullCacheOfRecentLooksKeepsANewOnePendingUntilAPlaceFreesUp)
{
    fillWithTenLooks(); // renders 1 to 10
    // Look 0 was last used at render 1, ten renders ago, which is not long enough to evict it, so
    // the new table is held pending outside the full cache.
    nextRender();       // render 11: the oldest look was used 10 renders ago
    const TexSurf3D* pending = request(look(5.0f));
    ASSERT_NE(pending, nullptr);
    EXPECT_TRUE(m_cache.hasPendingLut());
    EXPECT_EQ(m_cache.entryCount(), 10u);
    EXPECT_EQ(m_cache.statistics().evictions, 0u);

    // The viewer's request in the same render gets the same, still living table.
    EXPECT_EQ(request(look(5.0f)), pending);
    EXPECT_NEAR(valueOf(pending), 5.0f, 1e-5f);
    EXPECT_EQ(m_builds, 11);

    // Look 0 is now idle for 11 renders; the sweep evicts it and the pending table takes its place
    // without another build.
    nextRender(); // render 12: look 0 has been idle for 11 renders and makes room
    EXPECT_EQ(request(look(5.0f)), pending);
    EXPECT_FALSE(m_cache.hasPendingLut());
    EXPECT_EQ(m_cache.statistics().evictions, 1u);
    EXPECT_EQ(m_cache.entryCount(), 10u);
    EXPECT_EQ(m_builds, 11);

    request(look(0.0f));
    EXPECT_EQ(m_builds, 12) << "the evicted look is built again";
}

TEST_F(LutCacheTest, ANewLookEvictsTheLeastRecentlyUsedOnceItIsIdleLongEnough)
{
    fillWithTenLooks();
    // Two more renders leave look 0 idle for 11 renders at the request, so the new look evicts it
    // at once: 11 inserts, one eviction, and still ten smoothed tables counted.
    for (int i = 0; i < 2; ++i)
        nextRender(); // render 12
    const TexSurf3D* table = request(look(7.0f));
    EXPECT_FALSE(m_cache.hasPendingLut());
    EXPECT_EQ(m_cache.statistics().evictions, 1u);
    EXPECT_EQ(m_cache.statistics().inserts, 11u);
    EXPECT_EQ(request(look(7.0f)), table);
    EXPECT_EQ(m_builds, 11);
    EXPECT_EQ(Vexa::smoothedTableCount().load(), 10);
}

TEST_F(LutCacheTest, TablesExpireAfter126IdleRendersAndClearResetsTheCount)
{
    // Look 1.0 is used at render 1; after 125 more renders it is still present, and the next
    // render expires it and brings the smoothed-table count to zero.
    nextRender();
    request(look(1.0f));
    EXPECT_EQ(Vexa::smoothedTableCount().load(), 1);
    for (int i = 0; i < 125; ++i)
        nextRender();
    EXPECT_EQ(m_cache.entryCount(), 1u) << "idle for 125 renders";
    nextRender();
    EXPECT_EQ(m_cache.entryCount(), 0u);
    EXPECT_EQ(m_cache.statistics().expirations, 1u);
    EXPECT_EQ(Vexa::smoothedTableCount().load(), 0);

    request(look(2.0f));
    EXPECT_EQ(Vexa::smoothedTableCount().load(), 1);
    // Clearing frees the tables and resets the statistics, but the render counter stays at 127.
    m_cache.clear();
    EXPECT_EQ(Vexa::smoothedTableCount().load(), 0);
    EXPECT_EQ(m_cache.statistics().misses, 0u);
    EXPECT_EQ(m_cache.renderCounter(), 127u);
}

TEST_F(LutCacheTest, TablesGoOnlyAfterTheFreeGuardOncePerRender)
{
    int guards = 0;
    m_cache.setFreeGuard([&] { ++guards; });
    // A NaN key only ever goes into the pending slot, so the second request replaces the first
    // pending table.
    TF3DSettings unmatched = look(0.5f);
    unmatched.globalLowSat = std::numeric_limits<float>::quiet_NaN();
    nextRender();
    request(unmatched); // pending
    request(unmatched); // pending in its place; the first stays readable until the next render
    request(look(1.0f));
    EXPECT_EQ(guards, 0);
    nextRender();
    EXPECT_EQ(guards, 1) << "the replaced pending table freed behind one wait";
    nextRender();
    EXPECT_EQ(guards, 1) << "nothing to free, no wait";
    // Render 127 leaves look 1.0 idle for 126 renders, so it expires and the guard runs a second
    // time.
    for (int i = 0; i < 124; ++i)
        nextRender();
    EXPECT_EQ(m_cache.entryCount(), 0u);
    EXPECT_EQ(guards, 2) << "the expired entry waits too";
    EXPECT_FALSE(m_cache.hasPendingLut());
    nextRender();
    EXPECT_EQ(guards, 3) << "and so does the expired pending table, freed a render later";
}

// A table freed behind the guard is kept for the next miss, which builds into it without an
// allocation (one that would fail here); an idle cache frees it with its expired entries.
TEST_F(LutCacheTest, TheNextMissBuildsIntoAFreedTable)
{
    TF3DSettings unmatched = look(0.5f);
    unmatched.globalLowSat = std::numeric_limits<float>::quiet_NaN();
    nextRender();
    // The NaN key keeps this table pending; the second request retires it, and the next render
    // frees it behind the guard and keeps it as a spare.
    const TexSurf3D* replaced = request(unmatched);
    request(unmatched); // the first pending table retires
    nextRender();
    // The next allocation fails, so the request can only succeed by building into the spare table.
    ondrelle_standin::hooks::failNextAllocations(1);
    const TexSurf3D* table = request(look(2.0f));
    EXPECT_EQ(table, replaced);
    EXPECT_NEAR(valueOf(table), 2.0f, 1e-6f);
    ondrelle_standin::hooks::failNextAllocations(0);

    request(unmatched); // retires the pending table again: the spare from the next render on
    // 127 renders take the cache past the expiry of look 2.0 and of the pending table, leaving it
    // empty, so a failed allocation now surfaces as an exception.
    for (int i = 0; i < 127; ++i)
        nextRender();
    EXPECT_EQ(m_cache.entryCount(), 0u);
    ondrelle_standin::hooks::failNextAllocations(1);
    EXPECT_THROW(request(look(3.0f)), Vexa::CudaMemoryException) << "the spare went with the expired tables";
    // Reading the error clears it, so TearDown's check sees cudaSuccess.
    cudaGetLastError();
}

TEST_F(LutCacheTest, AFailedTableAllocationLeavesTheCacheAsItWas)
{
    nextRender();
    const TexSurf3D* table = request(look(1.0f));
    ondrelle_standin::hooks::failNextAllocations(1);
    try {
        request(look(2.0f));
        ADD_FAILURE() << "no exception";
    } catch (const Vexa::CudaMemoryException& error) {
        // The message names the allocation call that failed.
        EXPECT_THAT(error.what(),
                    ::testing::HasSubstr("cudaMalloc3DArray(&m_array, &channelDesc, extent, cudaArraySurfaceLoadStore)"));
    }
    cudaGetLastError();
    // The earlier entry is still there and still hits without another build.
    EXPECT_EQ(m_cache.entryCount(), 1u);
    EXPECT_EQ(request(look(1.0f)), table);
    EXPECT_EQ(m_builds, 1);
}

} // namespace
} // namespace lutcache_test
