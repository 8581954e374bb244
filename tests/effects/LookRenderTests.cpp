// The whole look through ondrelle-render and the real bundle: every module on the built-in
// chart, and a summit hue shift that moves its own hue.

#include "ImageFiles.h"
#include "Modules/TF3D/TF3DSpherical.h"
#include "RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Vexa::Render::RgbaImage;

// Each process gets its own scratch directory under the temp path. XDG_DATA_HOME points there, so
// anything the renderer keeps under it lands in scratch and is removed in TearDown.
class LookRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scratch = fs::temp_directory_path() / ("ondrelle-look-render-" + std::to_string(::getpid()));
        fs::create_directories(m_scratch);
        ::setenv("XDG_DATA_HOME", m_scratch.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(m_scratch); }

    // ACEScct in and out, so the chart's values are the working values.
    RgbaImage render(const std::string& in, const std::vector<std::string>& settings)
    {
        // m_runs numbers the output files, so a second render in the same test never overwrites
        // the first.
        const std::string out = (m_scratch / ("out" + std::to_string(m_runs++) + ".exr")).string();
        std::vector<std::string> arguments{"--bundle", PLUGIN_BUNDLE, "--in", in, "--out", out, "--quiet",
                                           "--set", "colorManagement_cmsChoices=0"};
        for (const std::string& setting : settings) {
            arguments.push_back("--set");
            arguments.push_back(setting);
        }
        const ProgramResult run = runProgram(ONDRELLE_RENDER_EXE, arguments, (m_scratch / "run").string());
        // A failed run is reported with its stderr, but the output is still read, so the later
        // checks also fail visibly.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return Vexa::Render::readImage(out);
    }

    std::string writeInput(const RgbaImage& image)
    {
        const std::string path = (m_scratch / "in.exr").string();
        Vexa::Render::writeImage(path, image, Vexa::Render::SampleFormat::Float);
        return path;
    }

private:
    fs::path m_scratch;
    int m_runs = 0;
};

// Compares every stored float index by index, alpha included; b must hold at least as many floats
// as a.
float largestDifference(const RgbaImage& a, const RgbaImage& b)
{
    float worst = 0.0f;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        worst = std::fmax(worst, std::fabs(a.pixels[i] - b.pixels[i]));
    return worst;
}

bool allFinite(const RgbaImage& image)
{
    return std::all_of(image.pixels.begin(), image.pixels.end(), [](float v) { return std::isfinite(v); });
}

TEST_F(LookRenderTest, EveryModuleRendersTheBuiltInChart)
{
    // global_enabled=0 gives the untouched chart as the baseline.
    const RgbaImage plain = render("builtin:chart", {"global_enabled=0"});
    const RgbaImage graded = render("builtin:chart", {"contrast_contrast=1.3", "contrast_exposure=0.2",
                                                      "dominantColors_highSat=1.2", "tf3D_rDeltaHue=0.05",
                                                      "tf3D_bDeltaSat=0.3", "tf3D_freqBlend=2",
                                                      "effects_bleachBypass=0.6", "effects_freqBlend=3"});
    // The built-in chart renders at 1920×1080.
    ASSERT_EQ(graded.width, 1920);
    ASSERT_EQ(graded.height, 1080);
    EXPECT_TRUE(allFinite(graded));
    // At least one value must move by more than 0.05, so a render that ignored every setting would
    // fail.
    EXPECT_GT(largestDifference(graded, plain), 0.05f);
}

TEST_F(LookRenderTest, ASummitHueShiftMovesThatHue)
{
    // A saturated red and a saturated blue, side by side.
    RgbaImage input(2, 1);
    const float colours[2][3] = {{0.6f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.6f}};
    for (int x = 0; x < 2; ++x) {
        // pixel returns four consecutive floats, RGBA, for the given position.
        float* p = input.pixel(x, 0);
        p[0] = colours[x][0];
        p[1] = colours[x][1];
        p[2] = colours[x][2];
        p[3] = 1.0f;
    }
    const std::string in = writeInput(input);
    const auto hueAt = [](const RgbaImage& image, int x) {
        const float* p = image.pixel(x, 0);
        return Vexa::tf3d::rgbToSpherical(make_float3(p[0], p[1], p[2])).h;
    };
    const RgbaImage before = render(in, {"contrast_enabled=0"});
    const RgbaImage after = render(in, {"contrast_enabled=0", "tf3D_rDeltaHue=0.1"});
    // Red sits at hue 0: the shift turns it towards yellow, the blue stays where it was.
    const float redShift = hueAt(after, 0) - hueAt(before, 0);
    // remainder by 1 wraps the hue difference into [−0.5, 0.5], so a shift across the wrap counts
    // correctly: from 0.98 to 0.01 gives −0.97, which wraps to 0.03.
    EXPECT_GT(std::remainder(redShift, 1.0f), 0.02f);
    // The blue must move by less than 0.005 after the same wrap.
    EXPECT_NEAR(std::remainder(hueAt(after, 1) - hueAt(before, 1), 1.0f), 0.0f, 0.005f);
}

} // namespace
