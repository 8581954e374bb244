/*
 * Tests check that failed GPU array allocations raise CudaMemoryException carrying the failing
 * call's text, that a TexSurf reads back what was uploaded, and how CudaSpatialFilterPool shares,
 * counts, purges and releases buffer sets keyed by size and format. failureText arms the
 * allocation hook for one failure, runs a factory and hands back the exception message for
 * substring checks. The pool tests acquire sets, then read requests, setsCreated, setCount and
 * totalBytes after purge requests, a full release, a failing allocation and an empty image.
 */
#include "FilterTest.h"

#include "Errors/CudaMemoryException.h"
#include "Filters/GaussianFilter_Cuda.h"
#include "Filters/SpatialFilterPool_Cuda.h"

#include <gmock/gmock.h>

#include <string>

namespace filters_test {
namespace {

using ::testing::HasSubstr;
using Vexa::CudaMemoryException;
using Vexa::SpatialBufferKey;
using Vexa::SpatialFormat;

// The message of the exception `make` throws when the stand-in fails its first allocation.
template <class Make>
std::string failureText(Make make)
{
    // Only the first allocation inside make fails; if make throws nothing of this type, the
    // ADD_FAILURE below records it and the empty string also fails the callers' substring checks.
    ondrelle_standin::hooks::failNextAllocations(1);
    try {
        make();
    } catch (const CudaMemoryException& error) {
        // The failure must still be the pending CUDA error; reading it with cudaGetLastError also
        // clears it for the checks that follow.
        EXPECT_EQ(cudaGetLastError(), cudaErrorMemoryAllocation);
        EXPECT_EQ(error.code(), cudaErrorMemoryAllocation);
        EXPECT_EQ(error.userMessage(), "Not enough GPU memory to process this image.");
        return error.what();
    }
    ADD_FAILURE() << "no CudaMemoryException";
    return {};
}

TEST_F(FilterTest, FailedArrayAllocationsThrowWithTheirCallTexts)
{
    // The object is built and discarded at once; only its constructor's allocation matters.
    const std::string flat = failureText([] { Vexa::TexSurf surface(kDevice, 16, 8, 4); });
    EXPECT_THAT(flat, HasSubstr("in TexSurf::allocate cudaMallocArray failed ("));
    EXPECT_THAT(flat, HasSubstr("TexSurf_Cuda"));

    const std::string volume = failureText([] { Vexa::TexSurf3D lattice(kDevice, 8, 8, 8, 4); });
    EXPECT_THAT(volume,
                HasSubstr("in cudaMalloc3DArray(&m_array, &channelDesc, extent, cudaArraySurfaceLoadStore) ("));
}

TEST_F(FilterTest, TexSurfReadsThroughItsTextureWhatItsSurfaceHolds)
{
    const Vexa::TexSurf surface(kDevice, 3, 2, 4);
    const Image image = Image::generated(3, 2, [](int x, int y) { return make_float4(x, y, x + y, 1); });
    upload(image, surface);
    EXPECT_EQ(surface.bytes(), 3u * 2u * 16u);
    EXPECT_FLOAT_EQ(download(surface).at(2, 1).z, 3.0f);
}

TEST_F(FilterTest, OneSetIsSharedByTwoAcquisitions)
{
    Vexa::CudaSpatialFilterPool pool(kDevice);
    const SpatialBufferKey key{64, 32, SpatialFormat::F4};
    const auto first = pool.acquire(key, false);
    const auto second = pool.acquire(key, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->hasDownsample());
    // Two acquisitions are counted, but the second finds the set the first created.
    EXPECT_EQ(pool.requests(), 2u);
    EXPECT_EQ(pool.setsCreated(), 1u);
    // 16 × (64·32 + 2·(32·16 + 16·8 + 8·4)) bytes.
    EXPECT_EQ(pool.totalBytes(), 54272u);
    // 54272 bytes divided by 1024 gives exactly 53, shown in kilobytes.
    EXPECT_EQ(pool.totalBytesText(), "53 KB");
    EXPECT_EQ(first->level(2).width(), 8);
    EXPECT_EQ(first->level(5).height(), 4);
}

TEST_F(FilterTest, PurgeKeepsSetsInUseAndWaitsForTheRequest)
{
    Vexa::CudaSpatialFilterPool pool(kDevice);
    auto held = pool.acquire({8, 8, SpatialFormat::F4}, false);
    pool.acquire({4, 4, SpatialFormat::F1}, false);
    // 8·8·16 = 1024 bytes for the F4 set plus 4·4·4 = 64 for the F1 set.
    EXPECT_EQ(pool.totalBytes(), 8u * 8u * 16u + 4u * 4u * 4u);

    // Nothing goes until a purge is requested; then only the F1 set, whose handle was dropped at
    // once, is freed, and the held 1024-byte set stays.
    pool.purgeIfRequested();
    EXPECT_EQ(pool.setCount(), 2u);
    pool.requestPurge();
    pool.purgeIfRequested();
    EXPECT_EQ(pool.setCount(), 1u);
    EXPECT_EQ(pool.totalBytes(), 1024u);

    // With the last outside handle gone, purge frees this set too.
    held.reset();
    pool.purge();
    EXPECT_EQ(pool.totalBytes(), 0u);
}

TEST_F(FilterTest, ReleasingThePoolFreesSetsFiltersStillHold)
{
    Vexa::CudaSpatialFilterPool pool(kDevice);
    Vexa::GaussianFilter filter(kDevice, pool, 16, 16, 2.0f);
    ASSERT_GT(pool.totalBytes(), 0u);
    // releaseAll frees even the set the filter still holds, so apply throws logic_error until
    // resize acquires a new one.
    pool.releaseAll();
    EXPECT_EQ(pool.totalBytes(), 0u);
    EXPECT_EQ(pool.setCount(), 0u);
    Vexa::TexSurf target(kDevice, 16, 16, 4);
    EXPECT_THROW(filter.apply(nullptr, nullptr, target), std::logic_error);
    filter.resize(pool, 16, 16);
    EXPECT_GT(pool.totalBytes(), 0u);
}

TEST_F(FilterTest, ByteTotalsAndKeysAsMessagesShowThem)
{
    const std::pair<std::size_t, const char*> totals[] = {
        {0, "0 B"}, {1023, "1023 B"}, {1024, "1 KB"}, {1048575, "1023 KB"}, {1048576, "1 MB"}, {5u << 20 | 7, "5 MB"},
    };
    for (const auto& [bytes, text] : totals)
        EXPECT_EQ(Vexa::formatByteTotal(bytes), text) << bytes;
    EXPECT_EQ(Vexa::describe(SpatialBufferKey{1920, 1080, SpatialFormat::F4}), "1920x1080_F4");
    EXPECT_EQ(Vexa::describe(SpatialBufferKey{7, 5, SpatialFormat::F1}), "7x5_F1");
}

TEST_F(FilterTest, AFailedBufferLeavesThePoolEmptyAndReachesTheCaller)
{
    Vexa::CudaSpatialFilterPool pool(kDevice);
    ondrelle_standin::hooks::failNextAllocations(1);
    EXPECT_THROW(Vexa::GaussianFilter(kDevice, pool, 32, 32, 3.0f), CudaMemoryException);
    // Clears the allocation error the hook left pending so later checks start clean.
    cudaGetLastError();
    EXPECT_EQ(pool.totalBytes(), 0u);
    EXPECT_EQ(pool.setCount(), 0u);
    EXPECT_EQ(pool.setsCreated(), 0u);
}

TEST_F(FilterTest, AnEmptyImageGetsNoSet)
{
    Vexa::CudaSpatialFilterPool pool(kDevice);
    // A zero width gets no set, and GaussianFilter turns that empty result into a runtime_error.
    EXPECT_FALSE(pool.acquire({0, 16, SpatialFormat::F4}, false));
    try {
        Vexa::GaussianFilter filter(kDevice, pool, 0, 16, 3.0f);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to acquire Gaussian buffer set");
    }
}

} // namespace
} // namespace filters_test
