// The cube view as a render node meets it: ondrelle-render with the real bundle and the cube
// switched on, drawn by Mesa's software renderer through headless EGL; and the same render on a
// machine where no EGL display can be had.

#include "ColorVolumeCamera.h"
#include "CubeViewPixels.h"
#include "ImageFiles.h"
#include "OffscreenGL/OffscreenContext.h"
#include "RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace cubeview_test;
using Vexa::Render::RgbaImage;

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
        ++count;
    return count;
}

// The monitoring tools with the cube on, the chart's ACEScct values in and out, so the view's
// pixels are the working values the viewer wrote.
const std::vector<std::string> kCubeOn{"colorManagement_cmsChoices=0", "gui_enabled=true", "gui_showCube=true"};
const std::vector<std::string> kToolsOnly{"colorManagement_cmsChoices=0", "gui_enabled=true"};

class CubeViewRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scratch = fs::temp_directory_path() / ("ondrelle-cube-render-" + std::to_string(::getpid()));
        fs::create_directories(m_scratch);
        ::setenv("XDG_DATA_HOME", m_scratch.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(m_scratch); }

    // Renders frames 0 to lastFrame of `in`; the first frame's image.
    RgbaImage render(const std::string& name, const std::vector<std::string>& settings, int lastFrame = 0,
                     const std::string& in = "builtin:chart")
    {
        const std::string out = (m_scratch / (name + ".#.exr")).string();
        std::vector<std::string> arguments{"--bundle", PLUGIN_BUNDLE, "--in", in, "--out", out,
                                           "--frames", "0-" + std::to_string(lastFrame), "--quiet"};
        for (const std::string& setting : settings) {
            arguments.push_back("--set");
            arguments.push_back(setting);
        }
        const ProgramResult run = runProgram(ONDRELLE_RENDER_EXE, arguments, (m_scratch / name).string());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return Vexa::Render::readImage((m_scratch / (name + ".0.exr")).string());
    }

    // A small ramp in every channel, enough to tell a shrunken image from the whole one.
    std::string smallInput() const
    {
        RgbaImage image(96, 54);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                float* p = image.pixel(x, y);
                p[0] = static_cast<float>(x) / image.width;
                p[1] = static_cast<float>(y) / image.height;
                p[2] = 0.5f;
                p[3] = 1.0f;
            }
        const std::string path = (m_scratch / "small.exr").string();
        Vexa::Render::writeImage(path, image, Vexa::Render::SampleFormat::Float);
        return path;
    }

    // Every user log the runs wrote.
    std::string userLog() const
    {
        std::ostringstream text;
        for (const auto& entry : fs::recursive_directory_iterator(m_scratch))
            if (entry.is_regular_file() && entry.path().extension() == ".log")
                text << std::ifstream(entry.path()).rdbuf();
        return text.str();
    }

    fs::path m_scratch;
};

// 1920 × 1080 with the default placement: a view about 634 pixels square at the left,
// vertically centred, with the shaded lattice where the camera puts it on the view's grey, and
// the freed band black above and below it. The stand-in cannot share OpenGL objects with CUDA:
// that is said once, as information, and nothing in the run is an error.
TEST_F(CubeViewRenderTest, TheLeftSquareShowsTheLatticeWhereTheCameraPutsIt)
{
    std::string failure;
    if (!Vexa::OffscreenGL::OffscreenContext::create(failure))
        GTEST_SKIP() << "no headless OpenGL context here: " << failure;
    const RgbaImage image = render("cube", kCubeOn);
    ASSERT_EQ(image.width, 1920);
    ASSERT_EQ(image.height, 1080);
    const PixelAt pixel = [&](int x, int y) {
        const float* p = image.pixel(x, image.height - 1 - y);
        return make_float4(p[0], p[1], p[2], p[3]);
    };
    const ViewInFrame view = ViewInFrame::of(image.width, image.height);
    EXPECT_NEAR(view.side, 634.0f, 1.0f);

    for (const auto& [fx, fy] : backgroundPoints()) {
        const float4 p = pixel(view.x(fx), view.y(fy));
        EXPECT_NEAR(p.x, kViewBackground, 2e-3f) << fx << ", " << fy;
        EXPECT_NEAR(p.y, kViewBackground, 2e-3f) << fx << ", " << fy;
        EXPECT_NEAR(p.z, kViewBackground, 2e-3f) << fx << ", " << fy;
    }
    // Default rotations: the camera formula's view (47° about z, 70° about x, −2° about y).
    Vexa::GuiSettings gui{};
    Vexa::setDefaultCubeCamera(gui);
    for (const std::string& fault : cornersNotShowingTheirColour(Vexa::colorVolumeViewProjection(gui), view, pixel))
        ADD_FAILURE() << fault;
    // The square's top and bottom edges, a few pixels either side: the view's grey inside, the
    // freed band's black outside.
    const int middle = view.x(0.5f);
    const int top = static_cast<int>(view.bottom + view.side);
    const int bottom = static_cast<int>(view.bottom);
    EXPECT_NEAR(pixel(view.x(0.97f), top - 4).x, kViewBackground, 2e-3f);
    EXPECT_EQ(pixel(middle, top + 4).x, 0.0f);
    EXPECT_NEAR(pixel(view.x(0.97f), bottom + 4).x, kViewBackground, 2e-3f);
    EXPECT_EQ(pixel(middle, bottom - 4).x, 0.0f);

    const std::string log = userLog();
    EXPECT_EQ(occurrences(log, "CUDA cannot share the cube view's OpenGL objects"), 1u) << log;
    EXPECT_EQ(occurrences(log, "[error]"), 0u) << log;
}

// No EGL display to be had (no EGL vendor at all here): one line says so, every frame is the
// image alone, exactly as with the cube off, and no frame waits for the view.
TEST_F(CubeViewRenderTest, WithoutAnEGLDisplayEveryFrameIsTheImageAloneAndItIsSaidOnce)
{
    ::setenv("__EGL_VENDOR_LIBRARY_FILENAMES", (m_scratch / "no-vendor.json").c_str(), 1);
    const std::string in = smallInput();
    const RgbaImage headless = render("headless", kCubeOn, 1, in);
    ::unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
    const std::string log = userLog();
    if (occurrences(log, "GLAD initialization failed!") == 0)
        GTEST_SKIP() << "this EGL library ignores its vendor list, so a display cannot be taken away";
    EXPECT_EQ(occurrences(log, "GLAD initialization failed!"), 1u) << log;
    EXPECT_EQ(occurrences(log, "the cube view is not available"), 1u) << log;

    const RgbaImage alone = render("alone", kToolsOnly, 0, in);
    ASSERT_EQ(headless.pixels.size(), alone.pixels.size());
    EXPECT_TRUE(headless.pixels == alone.pixels) << "the headless frame differs from the image alone";
}

} // namespace
