// The plug-in's dialogs inside a host, on a virtual display the test starts: a host call made
// while a dialog is open is served, a nested request does not wait, the image-size message of a
// render never holds the render, and unloading leaves no thread of ours behind.
#include "BundleTestSupport.h"
#include "VirtualDisplay.h"
#include "X11Probe.h"

#include <gmock/gmock.h>

#include <future>
#include <thread>

namespace plugintest {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

std::vector<std::string> threadNames()
{
    std::vector<std::string> names;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::string name = readFile(task.path() / "comm");
        if (!name.empty() && name.back() == '\n')
            name.pop_back();
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Threads that end after handing over their result are given a moment to be gone.
std::vector<std::string> threadNamesOnceSettled(const std::vector<std::string>& expected)
{
    for (int attempt = 0; attempt < 300 && threadNames() != expected; ++attempt)
        std::this_thread::sleep_for(10ms);
    return threadNames();
}

class DialogBundleTest : public BundleTest {
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        if (!m_server.available())
            GTEST_SKIP() << "no virtual display: " << m_server.reason();
        ::setenv("DISPLAY", m_server.name().c_str(), 1);
        ::unsetenv("ONDRELLE_DIALOG_SCRIPT");
        m_probe = std::make_unique<Vexa::Testing::X11Probe>(m_server.name());
        ASSERT_TRUE(m_probe->connected());
        // ThreadSanitizer starts a helper thread of its own with the process's first thread; let
        // it start here so that it is not taken for one of ours left behind.
        std::thread([] {}).join();
    }

    Vexa::Testing::VirtualDisplay m_server;
    std::unique_ptr<Vexa::Testing::X11Probe> m_probe;
};

TEST_F(DialogBundleTest, HostCallsAreServedWhileADialogIsOpenAndANestedQuestionDoesNotWait)
{
    const auto before = threadNames();
    ofxhost::Instance& instance = create(PROBE_BUNDLE, "vexa.ondrelle.1.5");
    auto question = std::async(std::launch::async, [&] { return instance.pressButton("fixture_askQuestion"); });
    const Window window = m_probe->waitForWindow("Dialog");
    ASSERT_NE(window, 0u) << "no dialog window appeared; the user log:\n" << userLog();

    // The host goes on meanwhile: a render, and another parameter change asking again.
    ofxhost::Image source = ofxhost::Image::rgba(8, 4);
    ofxhost::Image output = ofxhost::Image::rgba(8, 4);
    EXPECT_EQ(instance.render(0.0, {1.0, 1.0}, {0, 0, 8, 4}, source, output), kOfxStatOK);
    EXPECT_EQ(instance.pressButton("fixture_askQuestion"), kOfxStatOK);
    EXPECT_THAT(userLog(), HasSubstr("[info] Fixture question answered no.\n"));
    EXPECT_EQ(question.wait_for(0s), std::future_status::timeout);

    std::this_thread::sleep_for(300ms); // the warm-up frames
    m_probe->type(XK_Return);
    ASSERT_EQ(question.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(question.get(), kOfxStatOK);
    EXPECT_THAT(userLog(), HasSubstr("[info] Fixture question answered yes.\n"));

    closeBundle();
    const auto after = threadNamesOnceSettled(before);
    EXPECT_EQ(after, before) << "threads left after unload: " << ::testing::PrintToString(after);
}

TEST_F(DialogBundleTest, TheImageSizeMessageNeverHoldsTheRenderAndUnloadClosesIt)
{
    const auto before = threadNames();
    ofxhost::Instance& instance = create(PLUGIN_BUNDLE, "vexa.ondrelle.1.5");
    ofxhost::Image source = ofxhost::Image::rgba(16385, 1);
    source.fill(0.25f, 0.5f, 0.75f, 1.0f);
    ofxhost::Image output = ofxhost::Image::rgba(16385, 1);
    auto render = std::async(std::launch::async, [&] {
        return instance.render(0.0, {1.0, 1.0}, {0, 0, 16385, 1}, source, output);
    });
    ASSERT_EQ(render.wait_for(20s), std::future_status::ready) << "the render waited for the message";
    EXPECT_EQ(render.get(), kOfxStatOK);
    EXPECT_EQ(output.floatPixel(16384, 0)[2], 0.75f); // the source, unchanged

    const Window window = m_probe->waitForWindow("Dialog");
    ASSERT_NE(window, 0u) << "the message did not appear; the user log:\n" << userLog();
    const auto names = threadNames();
    EXPECT_GE(std::count(names.begin(), names.end(), "Vexa_UIRenderTh"), 1);

    closeBundle();
    EXPECT_TRUE(m_probe->waitUntilHidden(window));
    const auto after = threadNamesOnceSettled(before);
    EXPECT_EQ(after, before) << "threads left after unload: " << ::testing::PrintToString(after);
}

} // namespace
} // namespace plugintest
