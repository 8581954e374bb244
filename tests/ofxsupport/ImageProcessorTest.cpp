/*
 * Calls the image processor's window-splitting helpers directly, with rectangles and no host. The
 * tests check how many CPU threads a render window gets, that the per-thread row bands cover each
 * row exactly once, and when a window is processed against destination bounds.
 */
#include <gtest/gtest.h>

#include <vector>

#include <ofxs/ImageProcessor.h>

namespace {

TEST(ImageProcessor, CpuThreadCountFollowsWindowArea) {
    const struct {
        OfxRectI window;
        unsigned cpus;
        unsigned expected;
    } cases[] = {
        {{0, 0, 1920, 1080}, 8, 8},     // plenty of work: one per CPU
        {{0, 0, 64, 64}, 8, 1},         // exactly one 4096-pixel share
        {{0, 0, 10, 10}, 8, 1},         // less than one share still gets a thread
        {{0, 0, 128, 96}, 8, 3},        // 12288 pixels
        {{0, 0, 100000, 2}, 8, 2},      // rows count at most 4096 pixels wide
        {{10, 10, 10, 50}, 8, 1},       // empty window
        {{0, 0, 1920, 1080}, 0, 1},     // a host reporting no CPUs
    };
    for (const auto& c : cases) {
        // The trace shows the window as width x height.
        SCOPED_TRACE(testing::Message() << c.window.x2 - c.window.x1 << "x" << c.window.y2 - c.window.y1);
        EXPECT_EQ(OFX::cpuThreadCount(c.window, c.cpus), c.expected);
    }
}

TEST(ImageProcessor, ThreadRowsCoverEveryRowOnce) {
    // Height 1 with 16 threads gives more threads than rows, so some bands must be empty. Starting
    // at y -3 catches bands computed from zero instead of from window.y1.
    for (int height : {1, 2, 7, 1080}) {
        for (unsigned threads : {1u, 2u, 3u, 4u, 16u}) {
            const OfxRectI window{5, -3, 9, -3 + height};
            std::vector<int> hits(static_cast<size_t>(height), 0);
            for (unsigned t = 0; t < threads; ++t) {
                const OfxRectI rows = OFX::threadRows(window, t, threads);
                EXPECT_EQ(rows.x1, window.x1);
                EXPECT_EQ(rows.x2, window.x2);
                // Rows are counted relative to window.y1, so a row missed or covered twice shows
                // up as a 0 or a 2 in hits.
                for (int y = rows.y1; y < rows.y2; ++y) ++hits[static_cast<size_t>(y - window.y1)];
            }
            EXPECT_EQ(std::vector<int>(static_cast<size_t>(height), 1), hits) << height << " rows, " << threads << " threads";
        }
    }
}

TEST(ImageProcessor, ProcessesOnlyNonEmptyWindowsInsideTheDestination) {
    const OfxRectI bounds{0, 0, 100, 50};
    EXPECT_TRUE(OFX::shouldProcess({0, 0, 100, 50}, &bounds));
    EXPECT_TRUE(OFX::shouldProcess({10, 10, 20, 20}, &bounds));
    EXPECT_FALSE(OFX::shouldProcess({0, 0, 101, 50}, &bounds));
    EXPECT_FALSE(OFX::shouldProcess({-1, 0, 10, 10}, &bounds));
    EXPECT_FALSE(OFX::shouldProcess({10, 10, 10, 20}, &bounds));
    // With no bounds pointer there is nothing to check against, so even a window far outside any
    // image is accepted.
    EXPECT_TRUE(OFX::shouldProcess({-5, -5, 5000, 5000}, nullptr));
}

}  // namespace
