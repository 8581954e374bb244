// The process-wide spline table: what a bundle's table file turns into for the GPU, how long
// the host buffer lives, and that a bad file leaves the stage off instead of feeding it.

#include "Modules/DominantColors/DominantSplineTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <set>
#include <unistd.h>

namespace Vexa {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFourEntries = "LUT_1D_SIZE 4\n0 0.1 0.2\n0.3 0.4 0.5\n0.6 0.7 0.8\n0.9 1 1\n";

// Host memory stand-in that remembers what is outstanding.
struct CountingBuffers {
    std::set<void*> live;
    int allocations = 0;
    bool fail = false;

    HostBufferFunctions functions()
    {
        return HostBufferFunctions{[this](std::size_t bytes) -> void* {
                                       if (fail)
                                           throw std::bad_alloc();
                                       ++allocations;
                                       void* data = std::malloc(bytes);
                                       live.insert(data);
                                       return data;
                                   },
                                   [this](void* data) {
                                       live.erase(data);
                                       std::free(data);
                                   }};
    }
};

class SplineTableStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        m_bundle = fs::temp_directory_path() /
                   ("ondrelle-spline-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(m_bundle);
    }
    void TearDown() override { fs::remove_all(m_bundle); }

    void writeTable(const std::string& text)
    {
        const fs::path path = m_bundle / kSplineTableBundlePath;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string bundlePath() const { return m_bundle.string() + "/"; }

    fs::path m_bundle;
};

TEST_F(SplineTableStoreTest, CleanOneDimensionalTableIsHandedOnEntryByEntry)
{
    writeTable(kFourEntries);
    CountingBuffers buffers;
    SplineTableStore store(buffers.functions());
    ASSERT_TRUE(store.acquire(bundlePath()));
    const SplineTable table = store.table();
    ASSERT_EQ(table.count, 4);
    EXPECT_EQ(buffers.allocations, 1);
    const float expected[] = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1, 1};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(table.entries[i], expected[i]) << i;
}

// Whatever is wrong with the file, nothing is allocated and the table stays empty, so the
// kernel never samples it.
TEST_F(SplineTableStoreTest, MissingOrMalformedTablesLeaveTheStageOff)
{
    struct Case {
        const char* what;
        const char* text; // null: no file at all
    };
    const Case cases[] = {
        {"missing file", nullptr},
        {"empty file", ""},
        {"table shorter than its size", "LUT_1D_SIZE 4\n0 0 0\n0.5 0.5 0.5\n"},
        {"unreadable entry", "LUT_1D_SIZE 2\n0 0 0\n0.5 x 0.5\n"},
        {"size below two", "LUT_1D_SIZE 1\n0 0 0\n"},
        {"3D lattice", "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n"},
        {"binary noise", "\x01\x02\xff\xfe LUT_1D_SIZE 65536\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_bundle / "Contents");
        if (c.text)
            writeTable(c.text);
        CountingBuffers buffers;
        SplineTableStore store(buffers.functions());
        EXPECT_FALSE(store.acquire(bundlePath()));
        EXPECT_EQ(store.table().entries, nullptr);
        EXPECT_EQ(store.table().count, 0);
        EXPECT_EQ(buffers.allocations, 0);
        EXPECT_EQ(store.instanceCount(), 1);
        store.release();
    }
}

TEST_F(SplineTableStoreTest, HostMemoryRefusedLeavesTheStageOff)
{
    writeTable(kFourEntries);
    CountingBuffers buffers;
    buffers.fail = true;
    SplineTableStore store(buffers.functions());
    EXPECT_FALSE(store.acquire(bundlePath()));
    EXPECT_EQ(store.table().count, 0);
}

// Later instances share the first one's table and never read again, even after a failure;
// the last one frees the buffer, and the next first instance reads afresh.
TEST_F(SplineTableStoreTest, FirstInstanceLoadsLastOneFrees)
{
    CountingBuffers buffers;
    SplineTableStore store(buffers.functions());
    EXPECT_FALSE(store.acquire(bundlePath())); // no file yet
    writeTable(kFourEntries);
    EXPECT_TRUE(store.acquire(bundlePath())) << "only the loading instance reports the failure";
    EXPECT_EQ(store.table().count, 0) << "no retry while the failed table is held";
    EXPECT_EQ(store.instanceCount(), 2);
    store.release();
    store.release();
    EXPECT_EQ(store.instanceCount(), 0);

    EXPECT_TRUE(store.acquire(bundlePath()));
    EXPECT_TRUE(store.acquire(bundlePath()));
    EXPECT_EQ(store.table().count, 4);
    EXPECT_EQ(buffers.allocations, 1);
    store.release();
    EXPECT_EQ(buffers.live.size(), 1u) << "freed only with the last instance";
    EXPECT_EQ(store.table().count, 4);
    store.release();
    EXPECT_TRUE(buffers.live.empty());
    EXPECT_EQ(store.table().count, 0);
    store.release(); // one release too many does nothing
    EXPECT_EQ(store.instanceCount(), 0);
}

} // namespace
} // namespace Vexa
