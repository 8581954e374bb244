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

#include "BenchImages.h"
#include "LutReference.h"

#include <benchmark/benchmark.h>
#include <cuda_runtime.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Vexa::OndrelleModulesSettings;
using Vexa::Bench::chartImage;
using Vexa::Bench::reportPixels;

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

// Each iteration starts again from the chart, so both sides always work on the same values.
void BM_1DModule(benchmark::State& state, bool toneCurves)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::vector<float4> image = chartImage(width, height);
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
    const OndrelleModulesSettings look = benchLook(true);
    return Vexa::Bench::writeLookCube("tone curves bench", [&](float4 p) {
        float3 v = Vexa::contrastPixel(make_float3(p.x, p.y, p.z), look.contrast);
        v = Vexa::dominantColorsPixel(v, look.dominantColors, splineTable().data(), splineCount());
        return make_float4(v.x, v.y, v.z, 1.0f);
    });
}

void BM_OcioCubeLut(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Vexa::Bench::runOcioCubeLut(state, writeLookCube(), chartImage(width, height), width, height);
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
