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

#include "Lut/CubeLut.h"
#include "Modules/ColorManagement/ColorManagementMath.h"
#include "Modules/Contrast/ContrastMath.h"
#include "TestChart.h"

#include <OpenColorIO/OpenColorIO.h>
#include <benchmark/benchmark.h>
#include <cuda_runtime.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace OCIO = OCIO_NAMESPACE;
using Vexa::OndrelleModulesSettings;

constexpr int kCubeSize = 65;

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
    const Vexa::Render::RgbaImage chart = Vexa::Render::makeTestChart();
    std::vector<float4> image(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float* p = chart.pixel(x % chart.width, y % chart.height);
            const float3 code = Vexa::workingToCameraCode(make_float3(p[0], p[1], p[2]), Vexa::kCmsArriLogC3Awg3);
            image[static_cast<size_t>(y) * width + x] = make_float4(code.x, code.y, code.z, 1.0f);
        }
    }
    return image;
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

void reportPixels(benchmark::State& state, int width, int height)
{
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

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
    Vexa::CubeLut lut("pipeline bench");
    lut.setSize(kCubeSize);
    lut.resetToIdentity();
    const OndrelleModulesSettings look = benchLook();
    const float last = static_cast<float>(kCubeSize - 1);
    size_t index = 0;
    for (int b = 0; b < kCubeSize; ++b) {
        for (int g = 0; g < kCubeSize; ++g) {
            for (int r = 0; r < kCubeSize; ++r, ++index) {
                const float4 code = make_float4(r / last, g / last, b / last, 1.0f);
                float4 working = Vexa::entryStagePixel(code, look.colorManagement, false);
                working = Vexa::withAlpha(Vexa::contrastPixel(Vexa::rgbOf(working), look.contrast), 1.0f);
                const float4 out = Vexa::exitStagePixel(working, code, look.colorManagement, false);
                lut.setEntry(index, Vexa::CubeRgb{out.x, out.y, out.z});
            }
        }
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("pipeline-bench-" + std::to_string(::getpid()) + ".cube")).string();
    lut.write(path);
    return path;
}

void BM_OcioCubeLut(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::string cube = writeLookCube();
    OCIO::FileTransformRcPtr file = OCIO::FileTransform::Create();
    file->setSrc(cube.c_str());
    file->setInterpolation(OCIO::INTERP_TETRAHEDRAL);
    OCIO::ConstCPUProcessorRcPtr cpu;
    try {
        cpu = OCIO::Config::CreateRaw()->getProcessor(file)->getOptimizedCPUProcessor(
            OCIO::BIT_DEPTH_F32, OCIO::BIT_DEPTH_F32, OCIO::OPTIMIZATION_DEFAULT);
    } catch (const OCIO::Exception& e) {
        std::filesystem::remove(cube);
        state.SkipWithError(e.what());
        return;
    }
    std::filesystem::remove(cube);
    const std::vector<float4> source = benchImage(width, height);
    std::vector<float4> image = source;
    for (auto _ : state) {
        state.PauseTiming();
        image = source;
        state.ResumeTiming();
        OCIO::PackedImageDesc desc(image.data(), width, height, 4);
        cpu->apply(desc);
    }
    reportPixels(state, width, height);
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
