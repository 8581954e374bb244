// What the host's session decides for the plug-in: the render-context bytes of each render, and a
// session without a user data folder.
#include "BundleTestSupport.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace plugintest {
namespace {

// Identifier the bundle is asked for in every test of this file.
constexpr const char* kPluginId = "vexa.ondrelle.1.5";

struct RenderContextCase {
    OfxPointD scale;
    ofxhost::RenderOptions options;
    const char* expected;
};

class HostSessionTest : public BundleTest {
protected:
    // Renders each case and checks the render-context bytes the processor traced for it.
    void expectRenderContexts(ofxhost::HostOptions host, const std::vector<RenderContextCase>& cases)
    {
        // One instance serves all cases, so each render appends to the same trace file; the host
        // options decide whether it acts as a host with the filmLight option.
        ofxhost::Instance& instance = create(PLUGIN_BUNDLE, kPluginId, std::move(host));
        ofxhost::Image source = ofxhost::Image::rgba(4, 2);
        ofxhost::Image output = ofxhost::Image::rgba(4, 2);
        const std::string prefix = "render context: ";
        for (const RenderContextCase& c : cases) {
            ASSERT_EQ(instance.render(0.0, c.scale, {0, 0, 4, 2}, source, output, c.options), kOfxStatOK);
            // The trace is read again after each render, and rfind picks the last render-context
            // line, which belongs to the render just made.
            const std::string trace = readFile(logFolder() / "OFX_ondrelle_log.log");
            const auto last = trace.rfind(prefix);
            ASSERT_NE(last, std::string::npos);
            const auto start = last + prefix.size();
            // Compares only the text between the prefix and the end of that line.
            EXPECT_EQ(trace.substr(start, trace.find('\n', start) - start), c.expected) << "scale " << c.scale.x;
        }
    }
};

ofxhost::RenderOptions hostAsksNoSpatialAwareness()
{
    ofxhost::RenderOptions options;
    options.noSpatialAwareness = true;
    return options;
}

ofxhost::RenderOptions thumbnailRender()
{
    ofxhost::RenderOptions options;
    options.thumbnail = true;
    return options;
}

TEST_F(HostSessionTest, OtherHostsAskForNoSpatialAwarenessOrReduceTheScale)
{
    // Without the filmLight option, a scale below 1 on either axis counts as no spatial awareness:
    // (0.5, 0.5) and (1.0, 0.5) both give 1, as does the host's own request.
    expectRenderContexts({}, {
                                 {{1.0, 1.0}, {}, "no spatial awareness 0, LUT export 0, thumbnail 0"},
                                 {{1.0, 1.0}, hostAsksNoSpatialAwareness(),
                                  "no spatial awareness 1, LUT export 0, thumbnail 0"},
                                 {{0.5, 0.5}, {}, "no spatial awareness 1, LUT export 0, thumbnail 0"},
                                 {{1.0, 0.5}, {}, "no spatial awareness 1, LUT export 0, thumbnail 0"},
                                 {{1.0, 1.0}, thumbnailRender(), "no spatial awareness 0, LUT export 0, thumbnail 1"},
                             });
}

TEST_F(HostSessionTest, FilmLightHostsSayItThemselves)
{
    ofxhost::HostOptions filmLight;
    filmLight.filmLight = true;
    // Here a reduced scale alone leaves the flag at 0; only the host's own request sets it.
    expectRenderContexts(filmLight, {
                                        {{0.5, 0.5}, {}, "no spatial awareness 0, LUT export 0, thumbnail 0"},
                                        {{1.0, 1.0}, hostAsksNoSpatialAwareness(),
                                         "no spatial awareness 1, LUT export 0, thumbnail 0"},
                                    });
}

// The support layer's trace file grows by lines per render: only developers and a user who
// asks get it, and it is rotated like the user log.
TEST_F(HostSessionTest, SupportTraceFileOnlyWhenAskedForAndRotated)
{
    const fs::path trace = logFolder() / "OFX_ondrelle_log.log";
    ofxhost::Image source = ofxhost::Image::rgba(4, 4);
    ofxhost::Image output = ofxhost::Image::rgba(4, 4);
#ifdef NDEBUG
    ::unsetenv("ONDRELLE_OFX_TRACE");
    ASSERT_EQ(create(PLUGIN_BUNDLE, kPluginId).render(0.0, {1.0, 1.0}, {0, 0, 4, 4}, source, output), kOfxStatOK);
    closeBundle();
    EXPECT_TRUE(fs::is_directory(logFolder()));
    EXPECT_FALSE(fs::exists(trace));
    ::setenv("ONDRELLE_OFX_TRACE", "0", 1);
    ASSERT_EQ(create(PLUGIN_BUNDLE, kPluginId).render(0.0, {1.0, 1.0}, {0, 0, 4, 4}, source, output), kOfxStatOK);
    closeBundle();
    EXPECT_FALSE(fs::exists(trace));
    ::setenv("ONDRELLE_OFX_TRACE", "1", 1);
#endif
    // The folder may not exist yet in debug builds, where no render above has made it.
    fs::create_directories(logFolder());
    // A trace left by an earlier process; the render below must archive it rather than append to
    // it.
    std::ofstream(trace) << "previous process\n";
    // Eleven archives stamped 260110 to 260120 at 120000, one more than are kept.
    for (int i = 0; i < 11; ++i)
        std::ofstream(logFolder() / ("OFX_ondrelle_log_2601" + std::to_string(10 + i) + "-120000.log")) << "old\n";
    ASSERT_EQ(create(PLUGIN_BUNDLE, kPluginId).render(0.0, {1.0, 1.0}, {0, 0, 4, 4}, source, output), kOfxStatOK);
    closeBundle();
    const std::string current = readFile(trace);
    EXPECT_THAT(current, ::testing::HasSubstr("render context: "));
    EXPECT_THAT(current, ::testing::Not(::testing::HasSubstr("previous process")));
    int archives = 0;
    bool previousKept = false;
    for (const auto& entry : fs::directory_iterator(logFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("OFX_ondrelle_log_", 0) != 0)
            continue;
        ++archives;
        previousKept = previousKept || readFile(entry.path()) == "previous process\n";
    }
    // Eleven old archives plus the archived previous trace make twelve; pruning keeps ten and
    // drops the oldest.
    EXPECT_EQ(archives, 10);
    EXPECT_TRUE(previousKept);
    EXPECT_FALSE(fs::exists(logFolder() / "OFX_ondrelle_log_260110-120000.log")); // the oldest went
}

TEST_F(HostSessionTest, WithoutAUserDataFolderNoFileIsWrittenBesideTheHost)
{
    // Neither variable set: nothing may land in the host's working folder.
    const char* homeValue = std::getenv("HOME");
    // HOME is saved so it can be set back after the test.
    const std::string home = homeValue ? homeValue : "";
    const fs::path workingFolder = fs::current_path();
    const fs::path hostFolder = dataHome_ / "host-working-folder";
    fs::create_directories(hostFolder);
    // The process now works inside an empty folder, so any file written by a relative path would
    // land there and fail the emptiness check.
    fs::current_path(hostFolder);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");

    ofxhost::Instance& instance = create(PLUGIN_BUNDLE, kPluginId);
    ofxhost::Image source = ofxhost::Image::rgba(4, 4);
    ofxhost::Image output = ofxhost::Image::rgba(4, 4);
    EXPECT_EQ(instance.render(0.0, {1.0, 1.0}, {0, 0, 4, 4}, source, output), kOfxStatOK);
    // Opening the user log folder must not create files either.
    EXPECT_EQ(instance.pressButton("show_user_log"), kOfxStatOK);

    // The process leaves hostFolder before it is inspected, and HOME comes back only if it had a
    // value.
    fs::current_path(workingFolder);
    if (!home.empty())
        ::setenv("HOME", home.c_str(), 1);
    EXPECT_TRUE(fs::is_empty(hostFolder));
    // The data home holds only the host working folder, so nothing was written there either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dataHome_), fs::directory_iterator()), 1);
}

} // namespace
} // namespace plugintest
