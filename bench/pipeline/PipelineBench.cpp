// Speed of the look, in pixels per second:
//   BM_Frame         a whole render through the dispatcher (LogC3 in and out, contrast on) of the
//                    renderer's built-in chart, tiled to the frame size;
//   BM_Stage...      one stage of that render on its own;
//   BM_OcioCubeLut   OpenColorIO's CPU processor applying the same look baked into a 65^3 .cube
//                    (tetrahedral), on the same image: what a colourist would use instead.
// The stand-in's worker pool follows ONDRELLE_STANDIN_WORKERS; OpenColorIO's apply uses one
// thread, so run with ONDRELLE_STANDIN_WORKERS=1 for a core-for-core comparison.

#include "OndrelleDispatcher_Cuda.h"
#include "OndrelleKernels_Cuda.h"

#include "Modules/ColorManagement/ColorManagementMath.h"
#include "Modules/Contrast/ContrastMath.h"

#include "BenchImages.h"
#include "LutReference.h"

#include <benchmark/benchmark.h>
#include <cuda_runtime.h>

#include <string>
#include <vector>

namespace {

using Vexa::OndrelleModulesSettings;
using Vexa::Bench::reportPixels;

OndrelleModulesSettings benchLook()
{
    OndrelleModulesSettings s{};
    s.colorManagement.cmsChoices = Vexa::kCmsArriLogC3Awg3;
    s.contrast = Vexa::ContrastSettings{true, 1.3f, 2.0f, 0.95f, 1.5f, 1.02f, 0.02f, 1.0f, 0.0f, 0.0f, 0.3f, 1.0f};
    return s;
}

// The chart (ACEScct) as LogC3 code values, tiled over width x height.
std::vector<float4> benchImage(int width, int height)
{
    return Vexa::Bench::chartImage(
        width, height, [](float3 v) { return Vexa::workingToCameraCode(v, Vexa::kCmsArriLogC3Awg3); });
}

class DeviceImages {
public:
    DeviceImages(int width, int height) : m_width(width), m_height(height)
    {
        const std::vector<float4> image = benchImage(width, height);
        m_bytes = image.size() * sizeof(float4);
        cudaMalloc(reinterpret_cast<void**>(&m_source), m_bytes);
        cudaMalloc(reinterpret_cast<void**>(&m_output), m_bytes);
        cudaMemcpy(m_source, image.data(), m_bytes, cudaMemcpyHostToDevice);
        cudaMemcpy(m_output, image.data(), m_bytes, cudaMemcpyHostToDevice);
    }
    ~DeviceImages()
    {
        cudaFree(m_source);
        cudaFree(m_output);
    }
    Vexa::FrameBuffers frame() const { return {m_width, m_height, m_source, m_output}; }

private:
    int m_width;
    int m_height;
    size_t m_bytes = 0;
    float4* m_source = nullptr;
    float4* m_output = nullptr;
};

void BM_Frame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    DeviceImages images(width, height);
    Vexa::OndrelleDispatcher dispatcher([](std::string_view, std::string_view) {});
    const OndrelleModulesSettings look = benchLook();
    for (auto _ : state) {
        dispatcher.ensureDevice(0);
        dispatcher.clearDevice(0, 0.0);
        if (!dispatcher.renderFrame(0, look, {}, images.frame()))
            state.SkipWithError("the look did not run");
    }
    cudaStreamSynchronize(0);
    reportPixels(state, width, height);
}

enum class Stage { Init, OneD, Out };

void BM_Stage(benchmark::State& state, Stage stage)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    DeviceImages images(width, height);
    const Vexa::FrameBuffers f = images.frame();
    const OndrelleModulesSettings look = benchLook();
    for (auto _ : state) {
        switch (stage) {
        case Stage::Init: Vexa::launchInitModule(width, height, f.source, f.output, look, 0); break;
        case Stage::OneD: Vexa::launch1DModule(width, height, f.output, look, nullptr, 0, 0); break;
        case Stage::Out: Vexa::launchOutModule(width, height, f.source, f.output, look, 0); break;
        }
    }
    cudaStreamSynchronize(0);
    reportPixels(state, width, height);
}

// The bench look at every lattice point of LogC3 code values.
std::string writeLookCube()
{
    const OndrelleModulesSettings look = benchLook();
    return Vexa::Bench::writeLookCube("pipeline bench", [&](float4 code) {
        const float4 working = Vexa::entryStagePixel(code, look.colorManagement, false);
        const float4 graded = Vexa::withAlpha(Vexa::contrastPixel(Vexa::rgbOf(working), look.contrast), 1.0f);
        return Vexa::exitStagePixel(graded, code, look.colorManagement, false);
    });
}

void BM_OcioCubeLut(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Vexa::Bench::runOcioCubeLut(state, writeLookCube(), benchImage(width, height), width, height);
}

void frameSizes(benchmark::internal::Benchmark* b)
{
    b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Frame)->Apply(frameSizes);
BENCHMARK_CAPTURE(BM_Stage, k_initModule, Stage::Init)->Apply(frameSizes);
BENCHMARK_CAPTURE(BM_Stage, k_1DModule, Stage::OneD)->Apply(frameSizes);
BENCHMARK_CAPTURE(BM_Stage, k_outModule, Stage::Out)->Apply(frameSizes);
BENCHMARK(BM_OcioCubeLut)->Apply(frameSizes);

} // namespace

BENCHMARK_MAIN();
