// Speed of the monitoring tools, in pixels per second of the frame:
//   BM_Frame/tools:0   a whole render through the dispatcher of the built-in chart tiled to the
//                      frame (LogC3 in and out, contrast and colour tone curves on);
//   BM_Frame/tools:1   the same with every pattern (ramp, contrast scale, targets, chart) and the
//                      curves composite on;
//   BM_Frame/tools:2   the same as tools:0 with the cube view on: the lattice through the look,
//                      drawn by OpenGL (Mesa's llvmpipe here, threads by LP_NUM_THREADS), read
//                      back and composited beside the shrunken image;
//   BM_Patterns        the pattern stage on its own (every pattern on);
//   BM_Curves          the curves canvas on its own, min(width, height) squared;
//   BM_Composite       the curve composite on its own: the canvas drawn and scaled, the frame
//                      shrunk beside it.
// The stand-in's worker pool follows ONDRELLE_STANDIN_WORKERS.

#include "ColorVolumeCamera.h"
#include "CompositingTextures_Cuda.h"
#include "CurveComposite_Cuda.h"
#include "GuiCurvesKernels_Cuda.h"
#include "GuiOverlayKernels_Cuda.h"
#include "OndrelleDispatcher_Cuda.h"
#include "Textures/TexSurf_Cuda.h"

#include "Modules/ColorManagement/ColorManagementMath.h"

#include "BenchImages.h"

#include <benchmark/benchmark.h>
#include <cuda_runtime.h>

#include <algorithm>
#include <vector>

namespace {

using Vexa::OndrelleModulesSettings;
using Vexa::Bench::reportPixels;

enum class Tools { None = 0, PatternsAndCurves = 1, CubeView = 2 };

OndrelleModulesSettings benchLook(Tools tools)
{
    OndrelleModulesSettings s{};
    s.gui = Vexa::guiStartSettings();
    s.colorManagement.cmsChoices = Vexa::kCmsArriLogC3Awg3;
    s.contrast = Vexa::ContrastSettings{true, 1.3f, 2.0f, 0.95f, 1.5f, 1.02f, 0.02f, 1.0f, 0.0f, 0.0f, 0.3f, 1.0f};
    s.dominantColors.enabled = true;
    s.dominantColors.global_blend = 1.0f;
    s.dominantColors.lowEnabled = true;
    s.dominantColors.lowSat = 1.0f;
    s.dominantColors.lowHue = 200.0f;
    s.dominantColors.lowNeutralExtent = 0.1f;
    s.dominantColors.highEnabled = true;
    s.dominantColors.highSat = 1.0f;
    s.dominantColors.highHue = 40.0f;
    s.dominantColors.highNeutralExtent = 0.1f;
    if (tools == Tools::CubeView) {
        s.gui.enabled = true;
        s.gui.showCube = true;
        // The parameters' defaults: the whole cube in the default view, every displacement line.
        Vexa::setDefaultCubeCamera(s.gui);
        s.gui.cubeBlendAll = 1.0f;
        s.gui.cubeVertices = true;
    }
    if (tools == Tools::PatternsAndCurves) {
        s.gui.enabled = true;
        s.gui.displayGrayscale = s.gui.showContrastSteps = s.gui.showColorPatches = s.gui.showPatches3d = true;
        s.gui.showCurves = true;
    }
    return s;
}

// The spline table the tone curves sample: a plain ramp, enough to make them act.
const float kSpline[] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};

class DeviceImages {
public:
    DeviceImages(int width, int height) : m_width(width), m_height(height)
    {
        const std::vector<float4> image = Vexa::Bench::chartImage(
            width, height, [](float3 v) { return Vexa::workingToCameraCode(v, Vexa::kCmsArriLogC3Awg3); });
        m_bytes = image.size() * sizeof(float4);
        cudaMalloc(reinterpret_cast<void**>(&m_source), m_bytes);
        cudaMalloc(reinterpret_cast<void**>(&m_output), m_bytes);
        cudaMalloc(reinterpret_cast<void**>(&m_spline), sizeof(kSpline));
        cudaMemcpy(m_source, image.data(), m_bytes, cudaMemcpyHostToDevice);
        cudaMemcpy(m_output, image.data(), m_bytes, cudaMemcpyHostToDevice);
        cudaMemcpy(m_spline, kSpline, sizeof(kSpline), cudaMemcpyHostToDevice);
    }
    ~DeviceImages()
    {
        cudaFree(m_source);
        cudaFree(m_output);
        cudaFree(m_spline);
    }
    Vexa::FrameBuffers frame() const { return {m_width, m_height, m_source, m_output}; }
    const float* spline() const { return m_spline; }

private:
    int m_width;
    int m_height;
    size_t m_bytes = 0;
    float4* m_source = nullptr;
    float4* m_output = nullptr;
    float* m_spline = nullptr;
};

void BM_Frame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    DeviceImages images(width, height);
    Vexa::OndrelleDispatcher dispatcher([](std::string_view, std::string_view) {});
    const OndrelleModulesSettings look = benchLook(static_cast<Tools>(state.range(2)));
    const auto render = [&] {
        dispatcher.ensureDevice(0);
        dispatcher.clearDevice(0, 0.0);
        const bool rendered = dispatcher.renderFrame(0, look, {kSpline, 2}, images.frame()).graded();
        cudaStreamSynchronize(0);
        return rendered;
    };
    // The first frame builds the buffers and, with the cube, starts the GL thread and the view:
    // a session pays that once, so it stays out of the figure.
    render();
    for (auto _ : state)
        if (!render())
            state.SkipWithError("the look did not run");
    // The view's GL thread goes with the bench, as it goes with the bundle at unload.
    dispatcher.stopColorVolumeView();
    reportPixels(state, width, height);
}

void BM_Patterns(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    DeviceImages images(width, height);
    const Vexa::FrameBuffers f = images.frame();
    const OndrelleModulesSettings look = benchLook(Tools::PatternsAndCurves);
    for (auto _ : state)
        Vexa::launchGuiOverlay(width, height, f.source, f.output, look, images.spline(), 2, 0);
    cudaStreamSynchronize(0);
    reportPixels(state, width, height);
}

void BM_Curves(benchmark::State& state)
{
    const int n = static_cast<int>(std::min(state.range(0), state.range(1)));
    DeviceImages images(1, 1);
    Vexa::TexSurf canvas(0, n, n, 4, cudaAddressModeBorder, false);
    const OndrelleModulesSettings look = benchLook(Tools::PatternsAndCurves);
    for (auto _ : state)
        Vexa::launchGuiCurves(n, n, look, images.spline(), 2, canvas.surface(), 0);
    cudaStreamSynchronize(0);
    reportPixels(state, n, n);
}

void BM_Composite(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    DeviceImages images(width, height);
    const Vexa::FrameBuffers f = images.frame();
    const OndrelleModulesSettings look = benchLook(Tools::PatternsAndCurves);
    Vexa::CompositingTextures textures(0);
    for (auto _ : state)
        Vexa::runCurveComposite(textures, 0, look, images.spline(), 2, width, height, f.output);
    cudaStreamSynchronize(0);
    reportPixels(state, width, height);
}

BENCHMARK(BM_Frame)->ArgNames({"width", "height", "tools"})->Args({1920, 1080, 0})->Args({1920, 1080, 1})
    ->Args({1920, 1080, 2})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Patterns)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Curves)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Composite)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
