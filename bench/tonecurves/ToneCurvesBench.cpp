// Speed of the 1D stage, in pixels per second, on the renderer's built-in chart (ACEScct
// working values) tiled to the frame size:
//   BM_1DModule/contrast              the contrast curve alone;
//   BM_1DModule/contrast_tonecurves   the contrast curve and every colour tone curve section
//                                     (highlights, midtones, shadows with protection, global
//                                     tint, saturation mask, blend above one);
//   BM_OcioCubeLut                    OpenColorIO's CPU processor applying the second look baked
//                                     into a 65^3 .cube (tetrahedral), on the same image.
// The stand-in's worker pool follows ONDRELLE_STANDIN_WORKERS; OpenColorIO's apply uses one
// thread, so run with ONDRELLE_STANDIN_WORKERS=1 for a core-for-core comparison.

#include "OndrelleKernels_Cuda.h"

#include "Lut/CubeLut.h"
#include "Modules/Contrast/ContrastMath.h"
#include "Modules/DominantColors/DominantColorsMath.h"
#include "TestChart.h"

#include <OpenColorIO/OpenColorIO.h>
#include <benchmark/benchmark.h>
#include <cuda_runtime.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace OCIO = OCIO_NAMESPACE;
using Vexa::OndrelleModulesSettings;

constexpr int kCubeSize = 65;

Vexa::ContrastSettings benchContrast()
{
    return Vexa::ContrastSettings{true, 1.3f, 2.0f, 0.95f, 1.5f, 1.02f, 0.02f, 1.0f, 0.0f, 0.0f, 0.3f, 1.0f};
}

Vexa::DominantColorsSettings benchToneCurves()
{
    Vexa::DominantColorsSettings s{};
    s.enabled = true;
    s.global_blend = 1.3f; // every stage applied twice
    s.sat_blend = 0.4f;
    s.lowEnabled = true;
    s.lowSat = 1.2f;
    s.lowHue = 205.0f;
    s.lowNeutralExtent = 0.05f;
    s.lowOffset = -0.1f;
    s.lowSubtractive = 0.3f;
    s.medEnabled = true;
    s.medSat = 0.3f;
    s.medHue = 69.0f;
    s.medNeutralExtent = 0.2f;
    s.highEnabled = true;
    s.highSat = 0.8f;
    s.highHue = 37.0f;
    s.highNeutralExtent = 0.05f;
    s.highRolloffOffset = -0.3f;
    s.globalTintEnabled = true;
    s.globalTintSat = 0.3f;
    s.globalTintHue = 33.0f;
    s.customNeutralPoint = 0.414f;
    return s;
}

OndrelleModulesSettings benchLook(bool toneCurves)
{
    OndrelleModulesSettings s{};
    s.contrast = benchContrast();
    if (toneCurves)
        s.dominantColors = benchToneCurves();
    return s;
}

const std::vector<float>& splineTable()
{
    static const std::vector<float> table = [] {
        Vexa::CubeLut lut;
        lut.read(std::string(ONDRELLE_SPLINE_TABLE));
        std::vector<float> data(lut.getEntryCount() * 3);
        data.resize(lut.copy1DTo(data) * 3);
        if (lut.getStatus() != 0 || data.size() < 6)
            throw std::runtime_error("the spline table did not load");
        return data;
    }();
    return table;
}

int splineCount()
{
    return static_cast<int>(splineTable().size() / 3);
}

std::vector<float4> benchImage(int width, int height)
{
    const Vexa::Render::RgbaImage chart = Vexa::Render::makeTestChart();
    std::vector<float4> image(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float* p = chart.pixel(x % chart.width, y % chart.height);
            image[static_cast<size_t>(y) * width + x] = make_float4(p[0], p[1], p[2], 1.0f);
        }
    }
    return image;
}

void reportPixels(benchmark::State& state, int width, int height)
{
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Each iteration starts again from the chart, so both sides always work on the same values.
void BM_1DModule(benchmark::State& state, bool toneCurves)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::vector<float4> image = benchImage(width, height);
    const size_t bytes = image.size() * sizeof(float4);
    float4* source = nullptr;
    float4* working = nullptr;
    float* table = nullptr;
    const size_t tableBytes = splineTable().size() * sizeof(float);
    if (cudaMalloc(reinterpret_cast<void**>(&source), bytes) != cudaSuccess ||
        cudaMalloc(reinterpret_cast<void**>(&working), bytes) != cudaSuccess ||
        cudaMalloc(reinterpret_cast<void**>(&table), tableBytes) != cudaSuccess ||
        cudaMemcpy(source, image.data(), bytes, cudaMemcpyHostToDevice) != cudaSuccess ||
        cudaMemcpy(table, splineTable().data(), tableBytes, cudaMemcpyHostToDevice) != cudaSuccess) {
        state.SkipWithError("device buffers");
        return;
    }
    const OndrelleModulesSettings look = benchLook(toneCurves);
    for (auto _ : state) {
        state.PauseTiming();
        cudaMemcpy(working, source, bytes, cudaMemcpyDeviceToDevice);
        state.ResumeTiming();
        if (Vexa::launch1DModule(width, height, working, look, table, splineCount(), 0) != cudaSuccess)
            state.SkipWithError("launch failed");
        cudaStreamSynchronize(0);
    }
    cudaFree(source);
    cudaFree(working);
    cudaFree(table);
    reportPixels(state, width, height);
}

// The 1D stage with the tone curves at every lattice point of ACEScct values.
std::string writeLookCube()
{
    Vexa::CubeLut lut("tone curves bench");
    lut.setSize(kCubeSize);
    lut.resetToIdentity();
    const OndrelleModulesSettings look = benchLook(true);
    const float last = static_cast<float>(kCubeSize - 1);
    size_t index = 0;
    for (int b = 0; b < kCubeSize; ++b) {
        for (int g = 0; g < kCubeSize; ++g) {
            for (int r = 0; r < kCubeSize; ++r, ++index) {
                float3 v = Vexa::contrastPixel(make_float3(r / last, g / last, b / last), look.contrast);
                v = Vexa::dominantColorsPixel(v, look.dominantColors, splineTable().data(), splineCount());
                lut.setEntry(index, Vexa::CubeRgb{v.x, v.y, v.z});
            }
        }
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tonecurves-bench-" + std::to_string(::getpid()) + ".cube")).string();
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

BENCHMARK_CAPTURE(BM_1DModule, contrast, false)->Apply(frameSizes);
BENCHMARK_CAPTURE(BM_1DModule, contrast_tonecurves, true)->Apply(frameSizes);
BENCHMARK(BM_OcioCubeLut)->Apply(frameSizes);

} // namespace

BENCHMARK_MAIN();
