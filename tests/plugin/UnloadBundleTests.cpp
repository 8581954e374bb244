// A host that unloads an idle plug-in and loads it again must get back everything a render
// took: device buffers, filters, the table cache, the spline table and the worker threads.
#include "BundleTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace plugintest {
namespace {

constexpr const char* kPluginId = "vexa.ondrelle.1.5";

long long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

class UnloadTest : public BundleTest {
protected:
    // Load, one render of a 256 x 128 frame with the look's defaults, unload.
    void cycle()
    {
        ofxhost::Image source = ofxhost::Image::rgba(256, 128);
        source.fill(0.3f, 0.45f, 0.6f, 1.0f);
        ofxhost::Image output = ofxhost::Image::rgba(256, 128);
        ofxhost::Instance& instance = create(PLUGIN_BUNDLE, kPluginId);
        set("effects_freqBlend", 0.5);
        ASSERT_EQ(instance.render(0.0, {1.0, 1.0}, {0, 0, 256, 128}, source, output), kOfxStatOK);
        closeBundle();
    }
};

TEST_F(UnloadTest, LoadRenderUnloadCyclesKeepResidentMemoryFlat)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine; the leak check below covers this build";
#elif defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's shadow memory is not given back; the other builds measure this";
#endif
    cycle(); // the first one settles the allocator and what the process keeps once
    const long long settled = residentBytes();
    constexpr int kCycles = 19;
    for (int i = 0; i < kCycles; ++i)
        cycle();
    const long long growth = residentBytes() - settled;
    EXPECT_LT(growth, kCycles * 1024LL * 1024LL) << "resident memory grew by " << growth / 1024 << " KB in " << kCycles
                                                 << " load, render and unload cycles";
}

TEST_F(UnloadTest, OneCycleLeavesNothingAllocated)
{
#if defined(__SANITIZE_ADDRESS__)
    cycle();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found blocks no longer referenced";
#else
    GTEST_SKIP() << "needs LeakSanitizer (the sanitizer build)";
#endif
}

} // namespace
} // namespace plugintest
