// The LUT export end to end: ondrelle-render and our host driving the real bundle, the files
// read back, and OpenColorIO applying them against the plug-in's own render of the chart.

#include "ImageFiles.h"
#include "RunProgram.h"
#include "TestChart.h"

#include "Lut/CubeLut.h"

#include <OfxHost/Host.h>
#include <OpenColorIO/OpenColorIO.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace OCIO = OCIO_NAMESPACE;
using Vexa::CubeLut;
using Vexa::Render::RgbaImage;

// Every look module on, none with a spatial operation (no frequency blend).
const std::vector<std::string> kLook = {"contrast_contrast=1.3",  "contrast_exposure=0.2", "dominantColors_highSat=1.2",
                                        "tf3D_rDeltaHue=0.05",    "tf3D_bDeltaSat=0.3",    "effects_bleachBypass=0.6"};
const std::vector<std::string> kLookOff = {"contrast_enabled=0", "dominantColors_enabled=0", "tf3D_enabled=0",
                                           "effects_enabled=0", "colorManagement_rgcEnabled=0"};

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

CubeLut readCube(const fs::path& path)
{
    CubeLut lut;
    lut.read(path.string());
    return lut;
}

// OpenColorIO's CPU processor applying the file (tetrahedral for a .cube; a CLF names its own).
RgbaImage applyWithOcio(const fs::path& lut, RgbaImage image)
{
    // OpenColorIO keeps files it has read by name: a file written again must be read again.
    OCIO::ClearAllCaches();
    OCIO::FileTransformRcPtr file = OCIO::FileTransform::Create();
    file->setSrc(lut.c_str());
    file->setInterpolation(OCIO::INTERP_TETRAHEDRAL);
    const OCIO::ConstCPUProcessorRcPtr cpu =
        OCIO::Config::CreateRaw()->getProcessor(file)->getOptimizedCPUProcessor(OCIO::BIT_DEPTH_F32, OCIO::BIT_DEPTH_F32,
                                                                                 OCIO::OPTIMIZATION_NONE);
    OCIO::PackedImageDesc desc(image.pixels.data(), image.width, image.height, 4);
    cpu->apply(desc);
    return image;
}

struct Difference {
    float worst = 0.0f;
    float percentile999 = 0.0f;
    std::size_t pixels = 0;
};

// Over the chart's pixels inside the LUT's domain [0, 1]³; outside it a LUT clamps.
Difference differenceInDomain(const RgbaImage& chart, const RgbaImage& a, const RgbaImage& b)
{
    std::vector<float> differences;
    for (std::size_t i = 0; i + 3 < chart.pixels.size(); i += 4) {
        const float* c = &chart.pixels[i];
        if (std::min({c[0], c[1], c[2]}) < 0.0f || std::max({c[0], c[1], c[2]}) > 1.0f)
            continue;
        float d = 0.0f;
        for (int k = 0; k < 3; ++k)
            d = std::fmax(d, std::fabs(a.pixels[i + k] - b.pixels[i + k]));
        differences.push_back(d);
    }
    Difference result;
    result.pixels = differences.size();
    if (differences.empty())
        return result;
    std::sort(differences.begin(), differences.end());
    result.worst = differences.back();
    result.percentile999 = differences[differences.size() * 999 / 1000];
    return result;
}

class LutExportRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scratch = fs::temp_directory_path() /
                    ("ondrelle-lut-export-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_scratch);
        fs::create_directories(m_scratch);
        ::setenv("XDG_DATA_HOME", (m_scratch / "data").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(m_scratch); }

    fs::path path(const std::string& name) const { return m_scratch / name; }

    ProgramResult run(std::vector<std::string> arguments, const std::vector<std::string>& settings = {})
    {
        arguments.insert(arguments.begin(), {"--bundle", PLUGIN_BUNDLE, "--quiet"});
        for (const std::string& setting : settings) {
            arguments.push_back("--set");
            arguments.push_back(setting);
        }
        return runProgram(ONDRELLE_RENDER_EXE, arguments, (m_scratch / ("run" + std::to_string(m_runs++))).string());
    }

    // Exports and checks the run succeeded.
    void exportLut(const fs::path& lut, const std::vector<std::string>& settings, std::vector<std::string> extra = {})
    {
        extra.insert(extra.begin(), {"--export-lut", lut.string()});
        const ProgramResult result = run(extra, settings);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }

    std::string userLog() const
    {
        std::string text;
        const fs::path logs = m_scratch / "data" / "Vexa" / "Ondrelle15" / "log";
        if (fs::exists(logs))
            for (const auto& entry : fs::directory_iterator(logs))
                text += readAll(entry.path());
        return text;
    }

private:
    fs::path m_scratch;
    int m_runs = 0;
};

TEST_F(LutExportRenderTest, SixtyFiveByDefaultAndTheSizeChoiceSetsTheLattice)
{
    struct Case {
        std::vector<std::string> extra;
        std::vector<std::string> settings;
        int size;
    };
    const Case cases[] = {
        {{}, {}, 65},
        {{"--lut-size", "17"}, {}, 17},
        {{}, {"lutExport_lutSizeList=0"}, 17},
        {{"--lut-size", "33"}, {}, 33},
    };
    for (const Case& c : cases) {
        const fs::path lut = path("look.cube");
        exportLut(lut, c.settings, c.extra);
        const CubeLut back = readCube(lut);
        ASSERT_EQ(back.getStatus(), Vexa::CubeStatus::Success) << c.size;
        EXPECT_EQ(back.getSize(), c.size);
        EXPECT_EQ(back.getEntryCount(), static_cast<std::size_t>(c.size * c.size * c.size));
        EXPECT_EQ(back.getTitle(), "Ondrelle look LUT");
        EXPECT_NE(readAll(lut).find("# in/out colorspace: ACES | ACEScct / ACES AP1\n"), std::string::npos);
    }
    EXPECT_EQ(readCube(path("look.cube")).getEntryCount(), 35937u);
}

// With every module off, ACEScct and no gamut compression the LUT is the identity; the global
// switch does not count: a LUT bakes each module by its own switch.
TEST_F(LutExportRenderTest, TheLookOffIsTheIdentityAndTheGlobalSwitchDoesNotCount)
{
    exportLut(path("off.cube"), kLookOff, {"--lut-size", "17"});
    const CubeLut off = readCube(path("off.cube"));
    ASSERT_EQ(off.getEntryCount(), 4913u);
    for (int b = 0; b < 17; ++b)
        for (int g = 0; g < 17; ++g)
            for (int r = 0; r < 17; ++r) {
                const Vexa::CubeRgb& e = off.getEntry3D(r, g, b);
                // The .cube text keeps six significant digits.
                ASSERT_NEAR(e.r, r / 16.0f, 5e-7f);
                ASSERT_NEAR(e.g, g / 16.0f, 5e-7f);
                ASSERT_NEAR(e.b, b / 16.0f, 5e-7f);
            }

    std::vector<std::string> globalOff = kLook;
    globalOff.push_back("global_enabled=0");
    exportLut(path("global-off.cube"), globalOff, {"--lut-size", "17"});
    exportLut(path("look.cube"), kLook, {"--lut-size", "17"});
    EXPECT_EQ(readAll(path("global-off.cube")), readAll(path("look.cube")));
    EXPECT_NE(readAll(path("look.cube")), readAll(path("off.cube")));
}

// OpenColorIO applying the exported 65³ .cube (tetrahedral) and the CLF to the chart gives the
// plug-in's own render of the chart within the LUT's interpolation error (measured: ACEScct
// 99.9 % of the pixels within 1.7e-3, worst 0.055 where the hue shift bends sharply near the
// achromatic axis; ARRI LogC4 99.9 % within 0.010, worst 0.022).
TEST_F(LutExportRenderTest, OpenColorIoApplyingTheExportMatchesThePluginsRenderOfTheChart)
{
    const RgbaImage chart = Vexa::Render::makeTestChart();
    // A log camera curve read as its own code values spans far more linear range per lattice
    // step than ACEScct, so its interpolation error is larger in output code values.
    struct Case {
        const char* space;
        const char* choice;
        float percentile999;
        float worst;
    };
    for (const Case& c : {Case{"ACEScct", "0", 2e-3f, 0.06f}, Case{"ARRI LogC4", "3", 0.015f, 0.03f}}) {
        SCOPED_TRACE(c.space);
        std::vector<std::string> settings = kLook;
        settings.push_back(std::string("colorManagement_cmsChoices=") + c.choice);
        exportLut(path("look.cube"), settings);
        exportLut(path("look.clf"), settings);
        const ProgramResult render = run({"--out", path("chart.exr").string()}, settings);
        ASSERT_EQ(render.exitCode, 0) << render.err;
        const RgbaImage graded = Vexa::Render::readImage(path("chart.exr").string());

        const RgbaImage throughCube = applyWithOcio(path("look.cube"), chart);
        const RgbaImage throughClf = applyWithOcio(path("look.clf"), chart);
        const Difference cube = differenceInDomain(chart, throughCube, graded);
        const Difference clf = differenceInDomain(chart, throughClf, graded);
        ASSERT_GT(cube.pixels, 1000000u);
        std::cout << "[ figures  ] " << c.space << ": 65^3 .cube through OpenColorIO vs the render, worst "
                  << cube.worst << ", 99.9 % " << cube.percentile999 << "; CLF worst " << clf.worst << ", 99.9 % "
                  << clf.percentile999 << " (" << cube.pixels << " pixels in [0, 1])\n";
        EXPECT_LT(cube.percentile999, c.percentile999);
        EXPECT_LT(clf.percentile999, c.percentile999);
        EXPECT_LT(cube.worst, c.worst);
        EXPECT_LT(clf.worst, c.worst);
        // The two files hold the same lattice: .cube text keeps six digits, CLF every digit.
        EXPECT_LT(differenceInDomain(chart, throughCube, throughClf).worst, 1e-5f);
        // And the look does act on the chart.
        EXPECT_GT(differenceInDomain(chart, chart, graded).worst, 0.05f);
    }
}

// A file that cannot be created: the message, no file, and an existing file or folder left as
// it was; the next export works.
TEST_F(LutExportRenderTest, AFailedExportWritesNothingAndTheNextOneWorks)
{
    fs::create_directories(path("folder.cube"));
    for (const fs::path& target : {path("missing/look.cube"), path("folder.cube")}) {
        const ProgramResult result = run({"--export-lut", target.string(), "--lut-size", "17"});
        EXPECT_EQ(result.exitCode, 4) << target;
        EXPECT_NE(result.err.find("did not export the LUT"), std::string::npos) << result.err;
    }
    EXPECT_FALSE(fs::exists(path("missing")));
    EXPECT_TRUE(fs::is_directory(path("folder.cube")));
    EXPECT_TRUE(fs::is_empty(path("folder.cube")));
    const std::string log = userLog();
    EXPECT_NE(log.find("Error while exporting the LUT."), std::string::npos) << log;
    EXPECT_NE(log.find("Error when creating file"), std::string::npos) << log;

    exportLut(path("look.cube"), {}, {"--lut-size", "17"});
    EXPECT_EQ(readCube(path("look.cube")).getEntryCount(), 4913u);
    EXPECT_NE(userLog().find("LUT successfully exported."), std::string::npos);
}

// The button in a host: the file choice answered by the dialogs' script, an animated value
// taken at time 0 whatever frame the host shows, and a cancelled choice writing nothing.
TEST_F(LutExportRenderTest, TheButtonExportsTheLookAtTimeZero)
{
    ofxhost::Host host;
    std::unique_ptr<ofxhost::Bundle> bundle = ofxhost::Bundle::open(host, PLUGIN_BUNDLE);
    ofxhost::Plugin* plugin = bundle->find("vexa.ondrelle.1.5");
    ASSERT_NE(plugin, nullptr);
    OfxStatus status = kOfxStatOK;
    std::unique_ptr<ofxhost::Instance> instance = plugin->createInstance(kOfxImageEffectContextFilter, &status);
    ASSERT_NE(instance, nullptr) << status;
    ASSERT_EQ(instance->setValue("lutExport_lutSizeList", ofxhost::ParamValue::number(0)), kOfxStatOK);
    int presses = 0;
    // A new script file each time: the dialogs read a script once per file name.
    const auto press = [&](const std::string& answers) {
        const fs::path script = path("answers" + std::to_string(presses++) + ".txt");
        std::ofstream(script) << answers;
        ::setenv("ONDRELLE_DIALOG_SCRIPT", script.c_str(), 1);
        EXPECT_EQ(instance->pressButton("lutExport_triggerExport"), kOfxStatOK);
        ::unsetenv("ONDRELLE_DIALOG_SCRIPT");
        fs::remove(script);
    };

    ASSERT_EQ(instance->setValue("contrast_exposure", ofxhost::ParamValue::number(0.0)), kOfxStatOK);
    press("file " + path("exposure0.cube").string() + "\nok\n");
    ASSERT_EQ(instance->setValue("contrast_exposure", ofxhost::ParamValue::number(1.0)), kOfxStatOK);
    press("file " + path("exposure1.cube").string() + "\nok\n");

    ASSERT_EQ(instance->setKeyframe("contrast_exposure", 0.0, ofxhost::ParamValue::number(0.0)), kOfxStatOK);
    ASSERT_EQ(instance->setKeyframe("contrast_exposure", 10.0, ofxhost::ParamValue::number(1.0)), kOfxStatOK);
    ASSERT_EQ(instance->setTime(10.0), kOfxStatOK);
    press("file " + path("animated.cube").string() + "\nok\n");
    EXPECT_EQ(instance->value("lutExport_lutExportPath").text, path("animated.cube").string());
    EXPECT_EQ(readAll(path("animated.cube")), readAll(path("exposure0.cube")));
    EXPECT_NE(readAll(path("animated.cube")), readAll(path("exposure1.cube")));
    EXPECT_EQ(readCube(path("animated.cube")).getSize(), 17);

    press("cancel\n");
    EXPECT_EQ(instance->value("lutExport_lutExportPath").text, path("animated.cube").string());
    instance.reset();
}

} // namespace
