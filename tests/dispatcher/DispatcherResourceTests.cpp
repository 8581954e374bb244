// The device records: inventory, clearance, buffers, the fatal path and releasing a device.

#include "DispatcherFixture.h"

namespace {

using dispatcher_test::contrastDefaults;
using dispatcher_test::DispatcherTest;
using dispatcher_test::Frame;
using dispatcher_test::samePixels;
using ondrelle_standin::hooks::launchCount;

// The bytes in one MB as the dispatcher reports it, 2^20.
constexpr double kMB = 1048576.0;

// The second ensureDevice for the same device must log nothing new.
TEST_F(DispatcherTest, InventoryIsLoggedOnceAndNamesTheDevice)
{
    dispatcher->ensureDevice(0);
    dispatcher->ensureDevice(0);
    const std::string log = logText();
    EXPECT_EQ(occurrences(log, "[info] GPU device(s) count: 1"), 1u);
    const std::string name = dispatcher->deviceStatus(0)->gpuName;
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(occurrences(log, "[info] GPU #0 Name: " + name), 1u);
    for (const char* field : {" Compute Capability: ", " Global Memory: ", " MP Units: ", " Clock Rate: ",
                              " Memory Bus Width: ", " L2 Cache: ", " Max Surface2D Dim: ", " Max Texture2D Dim: ",
                              " Max Grid Size: ", " Shared Mem per Block: "})
        EXPECT_EQ(occurrences(log, std::string("GPU #0") + field), 1u) << field;
}

// With no ensureDevice beforehand, there is no device record, so both calls only log an error.
TEST_F(DispatcherTest, ClearanceNeedsADeviceRecord)
{
    dispatcher->clearDevice(0, 0.0);
    EXPECT_NE(logText().find("[error] Initialization Clearance: Cuda Pipeline was not initialized!"), std::string::npos);
    dispatcher->initBuffers(0, 8, 8, contrastDefaults(), {});
    EXPECT_NE(logText().find("[error] Buffers Initialization: Cuda Pipeline was not initialized!"), std::string::npos);
}

// Failing the next allocation makes the render's buffer setup fail. The render returns false, the
// output is the source unchanged, and the device is marked failed with error code 2.
TEST_F(DispatcherTest, AllocationFailureTakesTheFatalPathAndTheDeviceStaysOut)
{
    Frame frame(16, 16, {make_float4(0.4f, 0.5f, 0.6f, 1.0f)});
    prepare();
    ondrelle_standin::hooks::failNextAllocations(1);
    // 30 floats make a 10-point spline at 3 floats per point, which matches the size expression
    // quoted in the fatal message.
    const std::vector<float> spline(30, 0.5f);
    EXPECT_FALSE(dispatcher->renderFrame(0, contrastDefaults(), {spline.data(), 10}, frame.buffers()));
    EXPECT_TRUE(samePixels(frame.output(), frame.source()));

    ASSERT_EQ(fatalMessages.size(), 1u);
    EXPECT_EQ(fatalMessages[0].title, "ONDRELLE");
    EXPECT_EQ(fatalMessages[0].text.rfind("Ondrelle - GPU Memory Error\n", 0), 0u);
    EXPECT_NE(fatalMessages[0].text.find("Not enough GPU memory to process this image."), std::string::npos);
    EXPECT_NE(fatalMessages[0].text.find("p_splineLutBuf_Size * 3 * sizeof(float)"), std::string::npos);
    const std::string log = logText();
    EXPECT_EQ(occurrences(log, "[FATAL] CUDA Error: out of memory in cudaMalloc((void**)&p_MCP.domcol_lutBuffer"), 1u);
    const Vexa::DeviceStatus status = *dispatcher->deviceStatus(0);
    EXPECT_TRUE(status.failed);
    EXPECT_EQ(status.errorCode, 2);
    EXPECT_FALSE(status.buffersReady);

    // Every render on that device from then on: no GPU work, the source, one line, no new dialog.
    Frame later(16, 16, {make_float4(0.1f, 0.2f, 0.3f, 1.0f)});
    prepare();
    EXPECT_FALSE(dispatcher->renderFrame(0, contrastDefaults(), {spline.data(), 10}, later.buffers()));
    EXPECT_TRUE(samePixels(later.output(), later.source()));
    EXPECT_EQ(fatalMessages.size(), 1u);
    // The hooks were reset in SetUp, so this count covers both renders: neither reached a kernel.
    EXPECT_EQ(launchCount("k_initModule"), 0u);
    EXPECT_EQ(occurrences(logText(), "is out of use since a fatal GPU error"), 1u);

    // A long job on that device: the full message once, then a count every 100 frames and at
    // the end.
    for (int frame = 3; frame <= 250; ++frame) { // the two renders above were frames 1 and 2
        prepare();
        dispatcher->renderFrame(0, contrastDefaults(), {spline.data(), 10}, later.buffers());
    }
    const std::string jobLog = logText();
    EXPECT_EQ(occurrences(jobLog, "is out of use since a fatal GPU error"), 1u);
    EXPECT_EQ(occurrences(jobLog, "GPU #0: 100 frame(s) passed the source through since the fatal GPU error."), 1u);
    EXPECT_EQ(occurrences(jobLog, "GPU #0: 200 frame(s) passed the source through"), 1u);
    EXPECT_EQ(occurrences(jobLog, "frame(s) passed the source through"), 2u);
    dispatcher.reset();
    EXPECT_EQ(occurrences(logText(), "GPU #0: 250 frame(s) passed the source through since the fatal GPU error."), 1u);
}

// The lookup returns whatever allowance holds at the time it is called, so the test can change it
// between renders.
TEST_F(DispatcherTest, FilmLightAllowanceBelowTheEstimatePassesTheSourceThrough)
{
    double allowance = 100 * kMB;
    const Vexa::AllowanceLookup filmLight = [&](int) { return allowance; };
    const double estimate = 200 * kMB;
    Frame frame(16, 8, {make_float4(0.3f, 0.6f, 0.9f, 1.0f)});

    // The 200 MB estimate is above the 100 MB allowance, so the device is not cleared, the source
    // passes through and no kernel runs.
    prepare(estimate, filmLight);
    EXPECT_FALSE(dispatcher->renderFrame(0, contrastDefaults(), {}, frame.buffers()));
    EXPECT_TRUE(samePixels(frame.output(), frame.source()));
    EXPECT_FALSE(dispatcher->deviceStatus(0)->cleared);
    EXPECT_EQ(launchCount("k_initModule"), 0u);

    allowance = 300 * kMB;
    prepare(estimate, filmLight);
    EXPECT_TRUE(dispatcher->renderFrame(0, contrastDefaults(), {}, frame.buffers()));
    EXPECT_EQ(dispatcher->deviceStatus(0)->maxAllowedMB, 300);
    EXPECT_EQ(occurrences(logText(), "[info] Maximum VRAM allowed reach a new maximum on device #0 (in MB): 300"), 1u);

    // Once cleared, a smaller allowance does not take the clearance back.
    allowance = 100 * kMB;
    prepare(estimate, filmLight);
    EXPECT_TRUE(dispatcher->renderFrame(0, contrastDefaults(), {}, frame.buffers()));
}

// 1e9 bytes / 1048576 is 953.67, which is recorded as 953. Three renders with the same value log
// the new maximum once.
TEST_F(DispatcherTest, AllowanceOfNoWholeNumberOfMBIsANewMaximumOnce)
{
    Frame frame(8, 8, {});
    for (int render = 0; render < 3; ++render) {
        prepare(1.0, [](int) { return 1e9; });
        EXPECT_TRUE(dispatcher->renderFrame(0, contrastDefaults(), {}, frame.buffers()));
    }
    EXPECT_EQ(dispatcher->deviceStatus(0)->maxAllowedMB, 953);
    EXPECT_EQ(occurrences(logText(), "Maximum VRAM allowed reach a new maximum"), 1u);
    EXPECT_EQ(occurrences(logText(), "new maximum on device #0 (in MB): 953\n"), 1u);
}

// On a machine with several cards the render thread's current device may be any of them; the
// buffers must land on the card of the host's stream, and the thread gets its device back.
TEST_F(DispatcherTest, BuffersLandOnTheDeviceOfTheHostStream)
{
    using ondrelle_standin::hooks::allocatedDeviceBytes;
    ondrelle_standin::hooks::setDeviceCount(2);
    ASSERT_EQ(cudaSetDevice(1), cudaSuccess);
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    {
        Frame frame(16, 8, {}); // the host's images, on the stream's card
        ASSERT_EQ(cudaSetDevice(0), cudaSuccess);
        const size_t onFirst = allocatedDeviceBytes(0);
        const size_t onSecond = allocatedDeviceBytes(1);
        const std::vector<float> spline(30, 0.5f);
        // The stream, not a device index, identifies the device here.
        dispatcher->ensureDevice(stream);
        dispatcher->clearDevice(stream, 0.0);
        EXPECT_TRUE(dispatcher->renderFrame(stream, contrastDefaults(), {spline.data(), 10}, frame.buffers()));
        EXPECT_TRUE(dispatcher->deviceStatus(1)->buffersReady);
        EXPECT_FALSE(dispatcher->deviceStatus(0).has_value());
        EXPECT_EQ(allocatedDeviceBytes(0), onFirst);
        // Card 1 grew by more than one 16 x 8 image, so buffers were allocated there, on top of
        // the frame taken before onSecond was read.
        EXPECT_GT(allocatedDeviceBytes(1), onSecond + 16u * 8u * sizeof(float4));
        int current = -1;
        ASSERT_EQ(cudaGetDevice(&current), cudaSuccess);
        EXPECT_EQ(current, 0);

        dispatcher->releaseDevice(1);
        // Releasing card 1 frees the dispatcher's buffers only; the frame allocated before
        // onSecond is still held.
        EXPECT_EQ(allocatedDeviceBytes(1), onSecond);
    }
    EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
}

// After a release, the cleared state stays while the buffers go, and the next render builds them
// again.
TEST_F(DispatcherTest, ReleasedDeviceRebuildsItsBuffersAtTheNextRender)
{
    Frame frame(64, 64, {});
    prepare(1.0, [](int) { return 512 * kMB; });
    size_t freeBefore = 0, total = 0;
    cudaMemGetInfo(&freeBefore, &total);
    ASSERT_TRUE(dispatcher->renderFrame(0, contrastDefaults(), {}, frame.buffers()));
    size_t freeBuilt = 0;
    cudaMemGetInfo(&freeBuilt, &total);
    // One 64 x 64 image is 64 x 64 x 16 bytes, 65536 in all; the built buffers take more than
    // that.
    EXPECT_GT(freeBefore - freeBuilt, 64u * 64u * sizeof(float4));

    dispatcher->releaseDevice(0);
    Vexa::DeviceStatus status = *dispatcher->deviceStatus(0);
    EXPECT_FALSE(status.buffersReady);
    EXPECT_TRUE(status.cleared);
    size_t freeReleased = 0;
    cudaMemGetInfo(&freeReleased, &total);
    EXPECT_EQ(freeReleased, freeBefore) << "frequency buffer, filters, their pool and the smoothing volumes all go";

    EXPECT_TRUE(dispatcher->renderFrame(0, contrastDefaults(), {}, frame.buffers()));
    EXPECT_TRUE(dispatcher->deviceStatus(0)->buffersReady);
}

} // namespace
