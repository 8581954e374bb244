// A host renders on one thread while its user edits the look on another, as every grading
// application does. Each render must keep its own images, write its output and succeed. scripts/tsan
// runs this under ThreadSanitizer as well.
#include "BundleTestSupport.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace plugintest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ConcurrentEditTest : public BundleTest {};

TEST_F(ConcurrentEditTest, RendersSucceedWhileAnotherThreadEditsParameters)
{
    ofxhost::Instance& instance = create(PLUGIN_BUNDLE, "vexa.ondrelle.1.5");
    constexpr int kWidth = 16, kHeight = 8, kRenders = 12;
    const OfxRectI window{0, 0, kWidth, kHeight};
    ofxhost::Image source = ofxhost::Image::rgba(kWidth, kHeight);
    source.fill(0.3f, 0.4f, 0.5f, 1.0f);

    std::atomic<bool> rendering{true};
    std::thread editor([&] {
        for (int edit = 0; rendering; ++edit) {
            instance.setValue("contrast_exposure", ofxhost::ParamValue::number(0.1 * (edit % 5)));
            instance.setValue("global_group_3D_enabled", ofxhost::ParamValue::number(edit % 2));
        }
    });
    for (int frame = 0; frame < kRenders; ++frame) {
        ofxhost::Image output = ofxhost::Image::rgba(kWidth, kHeight);
        output.fill(-9.0f, -9.0f, -9.0f, -9.0f);
        EXPECT_EQ(instance.render(frame, {1.0, 1.0}, window, source, output), kOfxStatOK) << frame;
        EXPECT_NE(output.floatPixel(kWidth - 1, kHeight - 1)[3], -9.0f) << "output not written, frame " << frame;
    }
    rendering = false;
    editor.join();

    for (const auto& action : instance.actions())
        EXPECT_EQ(action.imagesNotReleased, 0) << action.action;
    const std::string log = userLog();
    EXPECT_THAT(log, Not(HasSubstr("Could not fetch")));
    EXPECT_THAT(log, Not(HasSubstr("Render exception")));
}

} // namespace
} // namespace plugintest
