// ondrelle-render's --frames job over ten UHD EXR frames through the real bundle, wall time:
//   BM_RenderAlone         the job's session and its ten renders, nothing read or written;
//   BM_RenderFrames        the whole job (read, render, write at the default compression), which
//                          reads the next frame and writes the last while the current one renders;
//   BM_WriteExr/<name>     one rendered UHD frame written with each EXR compression a colourist
//                          would pick for float data (the default among them).
// Both frame benches report time per frame; their ratio is what the I/O still costs. The
// stand-in's workers follow ONDRELLE_STANDIN_WORKERS, OpenImageIO uses every core.
#include "ImageFiles.h"
#include "OfxHostSession.h"
#include "Options.h"
#include "ParamValues.h"
#include "RenderJob.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Vexa::Render;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kFrames = 10;

// Every module on, both frequency blends above 0 (ACEScct in and out).
const std::vector<std::string> kLook = {"colorManagement_cmsChoices=0", "contrast_contrast=1.3",
                                        "contrast_exposure=0.2",       "dominantColors_highSat=1.2",
                                        "tf3D_rDeltaHue=0.05",         "tf3D_bDeltaSat=0.3",
                                        "tf3D_freqBlend=2",            "effects_bleachBypass=0.6",
                                        "effects_freqBlend=3"};

RgbaImage sourceFrame(int frame)
{
    RgbaImage image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            float* p = image.pixels.data() + (static_cast<size_t>(y) * kWidth + x) * 4;
            p[0] = 0.3f + 0.2f * std::sin(0.003f * x + 0.1f * frame);
            p[1] = 0.4f + 0.1f * std::cos(0.002f * y);
            p[2] = 0.05f * static_cast<float>((x / 64 + y / 64 + frame) % 9);
            p[3] = 1.0f;
        }
    return image;
}

// Ten input frames, written once for every bench.
class Footage {
public:
    Footage() : m_folder(fs::temp_directory_path() / ("ondrelle-frames-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(m_folder);
        for (int frame = 1; frame <= kFrames; ++frame)
            writeImage(frameFileName(input(), frame, true), sourceFrame(frame), SampleFormat::Float);
    }
    ~Footage()
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    std::string input() const { return (m_folder / "in.####.exr").string(); }
    std::string output() const { return (m_folder / "out.####.exr").string(); }
    std::string file(const std::string& name) const { return (m_folder / name).string(); }

private:
    fs::path m_folder;
};

const Footage& footage()
{
    static const Footage shared;
    return shared;
}

std::vector<std::string> lookArguments()
{
    std::vector<std::string> arguments;
    for (const std::string& setting : kLook) {
        arguments.push_back("--set");
        arguments.push_back(setting);
    }
    return arguments;
}

std::unique_ptr<IEffectSession> lookSession()
{
    std::unique_ptr<IEffectSession> session = openOfxHostSession(PLUGIN_BUNDLE, HostSettings{});
    const RenderOptions options = parseArguments([] {
        std::vector<std::string> arguments = lookArguments();
        arguments.insert(arguments.end(), {"--out", "unused.exr"});
        return arguments;
    }());
    for (const ParamAssignment& assignment : options.assignments) {
        const ParamInfo* param = findParam(session->params(), assignment.name);
        session->setParam(*param, parseParamValue(*param, assignment.value));
    }
    return session;
}

void BM_RenderAlone(benchmark::State& state)
{
    // A session per run, as the job opens one: the two differ only by the files.
    const RgbaImage source = sourceFrame(1);
    for (auto _ : state) {
        const std::unique_ptr<IEffectSession> session = lookSession();
        for (int frame = 1; frame <= kFrames; ++frame)
            benchmark::DoNotOptimize(session->render(source, frame));
    }
    state.counters["per_frame_ms"] =
        benchmark::Counter(kFrames / 1e3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RenderFrames(benchmark::State& state)
{
    std::vector<std::string> arguments = {"--bundle", PLUGIN_BUNDLE,  "--in",   footage().input(), "--out",
                                          footage().output(), "--frames", "1-10", "--quiet"};
    const std::vector<std::string> look = lookArguments();
    arguments.insert(arguments.end(), look.begin(), look.end());
    const RenderOptions options = parseArguments(arguments);
    std::ostringstream out, err;
    for (auto _ : state)
        runRenderJob(options, openOfxHostSession, {out, err, false});
    state.counters["per_frame_ms"] =
        benchmark::Counter(kFrames / 1e3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_WriteExr(benchmark::State& state, const char* compression)
{
    useAllCoresForImageFiles();
    const RgbaImage image = readImage(frameFileName(footage().input(), 1, true));
    const std::string path = footage().file(std::string("write-") + compression + ".exr");
    for (auto _ : state)
        writeImage(path, image, SampleFormat::Float, true, compression);
    state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}

BENCHMARK(BM_RenderAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_RenderFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_WriteExr, none, "none")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteExr, zips, "zips")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteExr, zip, "zip")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteExr, piz, "piz")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteExr, rle, "rle")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
