// The fatal GPU path as a host sees it: an allocation failing while a device's buffers are built
// is reported once, and from then on that device hands every render the source unchanged.
// The probe bundle makes the next allocation inside it fail on request (stand-in build only).
#include "BundleTestSupport.h"

#include "Log/LogFileNames.h"
#include "Log/UserLogIdentity.h"

#include <ofxMessage.h>

#include <gmock/gmock.h>

namespace plugintest {
namespace {

using ::testing::HasSubstr;
using ofxhost::ParamValue;

class FatalGpuTest : public BundleTest {};

// CUDA runtime error codes: a launch refused for its resources, and an error the runtime keeps.
constexpr int kLaunchOutOfResources = 701;
constexpr int kIllegalAddress = 700;

TEST_F(FatalGpuTest, DeviceStaysFailedAndLaterRendersPassTheSourceThrough)
{
    ofxhost::Instance& instance = create(PROBE_BUNDLE, "vexa.ondrelle.1.5");
    const OfxRectI window{0, 0, 8, 4};
    ofxhost::Image source = ofxhost::Image::rgba(8, 4);
    source.fill(0.25f, 0.5f, 0.75f, 1.0f);

    ASSERT_EQ(instance.setValue("fixture_failNextAllocation", ParamValue::number(1)), kOfxStatOK);
    for (int frame = 0; frame < 3; ++frame) {
        ofxhost::Image output = ofxhost::Image::rgba(8, 4);
        output.fill(9.0f, 9.0f, 9.0f, 9.0f);
        // The host is told nothing went wrong: it keeps running and shows the source.
        ASSERT_EQ(instance.render(frame, {1.0, 1.0}, window, source, output), kOfxStatOK) << frame;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{7, 3}}) {
            const float* p = output.floatPixel(x, y);
            EXPECT_EQ(p[0], 0.25f);
            EXPECT_EQ(p[1], 0.5f);
            EXPECT_EQ(p[2], 0.75f);
            EXPECT_EQ(p[3], 1.0f);
        }
    }

    const std::string log = userLog();
    // Reported once: the technical line, the dialog text with its remedies, the fatal line.
    EXPECT_EQ(occurrences(log, " - GPU Memory Error\n"), 1u) << log;
    EXPECT_THAT(log, HasSubstr("Ondrelle - GPU Memory Error\n----------------------------\n\n"
                               "Not enough GPU memory to process this image.\n\nTechnical details:\n"
                               "CUDA Error: out of memory in cudaMalloc(&p_MCP.frequencyWorkingBuffer"));
    EXPECT_THAT(log, HasSubstr("Solutions:\n  - Reduce timeline resolution (proxy)\n"));
    EXPECT_THAT(log, HasSubstr("The plugin will now stop.\n"));
    EXPECT_EQ(occurrences(log, "[error] [FATAL] CUDA Error: out of memory"), 1u) << log;
    // Then the pass-through is said once, with no attempt to rebuild the device's buffers; the
    // count of frames that passed the source through comes at unload.
    EXPECT_EQ(occurrences(log, "is out of use since a fatal GPU error"), 1u) << log;
    closeBundle();
    EXPECT_THAT(userLog(), HasSubstr("[error] GPU #0: 3 frame(s) passed the source through since the fatal GPU error.\n"));
}

TEST_F(FatalGpuTest, ALowerFilmLightAllowanceReleasesTheDeviceBuffersAndARenderRebuildsThem)
{
    ofxhost::HostOptions filmLight;
    filmLight.filmLight = true;
    ofxhost::Instance& instance = create(PROBE_BUNDLE, "vexa.ondrelle.1.5", filmLight);
    Vexa::UserLogIdentity identity;
    identity.hostName = filmLight.name;
    identity.processRole = filmLight.filmLightProcessRole;
    const auto fatalReports = [&] { return occurrences(userLog(Vexa::logBaseName(identity)), " - GPU Memory Error\n"); };
    ASSERT_THAT(userLog(Vexa::logBaseName(identity)), HasSubstr("Logging start"));
    const OfxRectI window{0, 0, 8, 4};
    ofxhost::Image source = ofxhost::Image::rgba(8, 4);
    ofxhost::Image output = ofxhost::Image::rgba(8, 4);
    ASSERT_EQ(instance.setAllocatedVRAM(4e9, 0), kOfxStatOK);
    ASSERT_EQ(instance.render(0.0, {1.0, 1.0}, window, source, output), kOfxStatOK);

    // The next allocation fails: only a render that rebuilds the buffers meets it.
    ASSERT_EQ(instance.setValue("fixture_failNextAllocation", ParamValue::number(1)), kOfxStatOK);
    ASSERT_EQ(instance.setAllocatedVRAM(8e9, 0), kOfxStatOK); // more memory: only stored
    ASSERT_EQ(instance.render(1.0, {1.0, 1.0}, window, source, output), kOfxStatOK);
    EXPECT_EQ(fatalReports(), 0u);

    ASSERT_EQ(instance.setAllocatedVRAM(1e9, 0), kOfxStatOK); // less: the buffers go now
    ASSERT_EQ(instance.render(2.0, {1.0, 1.0}, window, source, output), kOfxStatOK);
    EXPECT_EQ(fatalReports(), 1u);
}

// A failed launch fails the frame: the host gets a failed status and a persistent message it can
// show; once a frame renders again the message goes.
TEST_F(FatalGpuTest, ALaunchErrorFailsTheFrameWithAMessageTheHostCanShow)
{
    ofxhost::Instance& instance = create(PROBE_BUNDLE, "vexa.ondrelle.1.5");
    const OfxRectI window{0, 0, 8, 4};
    ofxhost::Image source = ofxhost::Image::rgba(8, 4);
    ofxhost::Image output = ofxhost::Image::rgba(8, 4);
    ASSERT_EQ(instance.render(0.0, {1.0, 1.0}, window, source, output), kOfxStatOK);

    ASSERT_EQ(instance.setValue("fixture_failNextLaunch", ParamValue::number(kLaunchOutOfResources)),
              kOfxStatOK);
    EXPECT_EQ(instance.render(1.0, {1.0, 1.0}, window, source, output), kOfxStatFailed);
    ASSERT_TRUE(instance.persistentMessage().has_value());
    EXPECT_EQ(instance.persistentMessage()->type, kOfxMessageError);
    EXPECT_THAT(instance.persistentMessage()->text, HasSubstr("could not render this frame"));
    EXPECT_THAT(instance.persistentMessage()->text, HasSubstr("cudaErrorLaunchOutOfResources"));

    EXPECT_EQ(instance.render(2.0, {1.0, 1.0}, window, source, output), kOfxStatOK);
    EXPECT_FALSE(instance.persistentMessage().has_value());
}

// After an error the GPU keeps (its context is lost), no render may report the untouched output
// as good: every one fails with the same message, and the log says it once.
TEST_F(FatalGpuTest, AfterAStickyErrorEveryRenderFailsAndTheLogSaysSoOnce)
{
    ofxhost::Instance& instance = create(PROBE_BUNDLE, "vexa.ondrelle.1.5");
    const OfxRectI window{0, 0, 8, 4};
    ofxhost::Image source = ofxhost::Image::rgba(8, 4);
    ASSERT_EQ(instance.setValue("fixture_failNextLaunch", ParamValue::number(kIllegalAddress)), kOfxStatOK);
    for (int frame = 0; frame < 4; ++frame) {
        ofxhost::Image output = ofxhost::Image::rgba(8, 4);
        EXPECT_EQ(instance.render(frame, {1.0, 1.0}, window, source, output), kOfxStatFailed) << frame;
        ASSERT_TRUE(instance.persistentMessage().has_value()) << frame;
        EXPECT_THAT(instance.persistentMessage()->text, HasSubstr("cannot render any more frames"));
        EXPECT_THAT(instance.persistentMessage()->text, HasSubstr("cudaErrorIllegalAddress"));
    }
    const std::string log = userLog();
    EXPECT_EQ(occurrences(log, "cannot render any more frames"), 1u) << log;
    const std::size_t lost = log.find("cannot render any more frames");
    EXPECT_EQ(log.find("CUDA [", lost), std::string::npos) << "later renders make no CUDA call: " << log;
}

} // namespace
} // namespace plugintest
