// The 3D and effects stages and the whole look, in pixels per second:
//   BM_TableMiss      a smoothing-cache miss at 128³: Prep (T at every node) and the smoothing;
//   BM_TableHit       a cache hit: tick, sweep and the lookup;
//   BM_EffectsStage   k_effectsModule on its own;
//   BM_RolloffStage   k_satRolloffTransform on its own (the look's 3D block);
//   BM_Frame/split:0  a render through the dispatcher with every module on (LogC3 in and out,
//                     contrast, colour tone curves, 3D vertex transformations, effects), no
//                     frequency split; /split:1 with both frequency blends at σ 10;
//   BM_OcioCubeLut    OpenColorIO's CPU processor applying that look baked (by the dispatcher's
//                     LUT-export path) into a 65³ .cube, tetrahedral, on the same image.
// The stand-in's worker pool follows ONDRELLE_STANDIN_WORKERS; OpenColorIO's apply uses one
// thread, so run with ONDRELLE_STANDIN_WORKERS=1 for a core-for-core comparison.

#include "DeviceFilters_Cuda.h"
#include "EffectsKernels_Cuda.h"
#include "OndrelleDispatcher_Cuda.h"
#include "TF3DKernels_Cuda.h"
#include "TF3DLutCache_Cuda.h"

#include "Lut/CubeLut.h"
#include "Modules/ColorManagement/ColorManagementMath.h"
#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DSummitTargets.h"

#include "BenchImages.h"
#include "LutReference.h"

#include <benchmark/benchmark.h>
#include <cuda_runtime.h>

#include <string>
#include <vector>

namespace {

using Vexa::OndrelleModulesSettings;
using Vexa::Bench::reportPixels;

constexpr int kTableSize = Vexa::DeviceFilters::kTableSize;

const std::vector<float>& splineTable()
{
    static const std::vector<float> table = [] {
        Vexa::CubeLut lut;
        lut.read(std::string(ONDRELLE_SPLINE_TABLE));
        std::vector<float> data(lut.getEntryCount() * 3);
        data.resize(lut.copy1DTo(data) * 3);
        return data;
    }();
    return table;
}

Vexa::SplineTableData spline()
{
    return {splineTable().data(), static_cast<int>(splineTable().size() / 3)};
}

Vexa::TF3DSettings vertexLook()
{
    Vexa::TF3DSettings s = Vexa::makeDefaultTF3DSettings();
    s.summits[Vexa::kSummitRed].deltaHue = 0.04f;
    s.summits[Vexa::kSummitBlue].deltaSat = 0.2f;
    s.summits[Vexa::kSummitYellow].bleach = 0.3f;
    s.summits[Vexa::kSummitGreen].satRolloff = 0.5f;
    s.globalDeltaSat = 0.1f;
    Vexa::computeSummitTargets(s);
    return s;
}

OndrelleModulesSettings everyModule(bool split)
{
    OndrelleModulesSettings s{};
    s.colorManagement.cmsChoices = Vexa::kCmsArriLogC3Awg3;
    s.contrast = Vexa::ContrastSettings{true, 1.3f, 2.0f, 0.95f, 1.5f, 1.02f, 0.02f, 1.0f, 0.0f, 0.0f, 0.3f, 1.0f};
    s.dominantColors.enabled = true;
    s.dominantColors.global_blend = 1.0f;
    s.dominantColors.highEnabled = true;
    s.dominantColors.highSat = 1.2f;
    s.dominantColors.highHue = 37.0f;
    s.dominantColors.lowEnabled = true;
    s.dominantColors.lowSat = 0.8f;
    s.dominantColors.lowHue = 205.0f;
    s.dominantColors.medEnabled = true;
    s.dominantColors.medHue = 69.0f;
    s.dominantColors.customNeutralPoint = 0.414f;
    s.tf3D = vertexLook();
    s.effects = Vexa::effectsStartSettings();
    s.effects.effects_enabled = true;
    s.effects.effects_bleachBypass = 0.6f;
    s.effects.effects_bleachHighlights = 1.0f;
    s.effects.effects_bleachShadows = 0.8f;
    s.effects.effects_bleachChroma = 0.3f;
    s.tf3D.freqBlend = split ? 10.0f : 0.0f;
    s.effects.effects_freqBlend = split ? 10.0f : 0.0f;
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
    explicit DeviceImages(const std::vector<float4>& source, int width, int height) : m_width(width), m_height(height)
    {
        const size_t bytes = source.size() * sizeof(float4);
        cudaMalloc(reinterpret_cast<void**>(&m_source), bytes);
        cudaMalloc(reinterpret_cast<void**>(&m_output), bytes);
        cudaMemcpy(m_source, source.data(), bytes, cudaMemcpyHostToDevice);
        cudaMemcpy(m_output, source.data(), bytes, cudaMemcpyHostToDevice);
    }
    ~DeviceImages()
    {
        cudaFree(m_source);
        cudaFree(m_output);
    }
    Vexa::FrameBuffers frame() const { return {m_width, m_height, m_source, m_output}; }
    std::vector<float4> output() const
    {
        std::vector<float4> out(static_cast<size_t>(m_width) * m_height);
        cudaMemcpy(out.data(), m_output, out.size() * sizeof(float4), cudaMemcpyDeviceToHost);
        return out;
    }

private:
    int m_width;
    int m_height;
    float4* m_source = nullptr;
    float4* m_output = nullptr;
};

// A different look each iteration, so every request misses.
void BM_TableMiss(benchmark::State& state)
{
    Vexa::TexSurf3D scratch(0, kTableSize, kTableSize, kTableSize, 4);
    Vexa::GaussianFilterLUT smoothing(0, kTableSize, kTableSize, kTableSize, Vexa::TF3DLutCache::kSmoothingSigma);
    Vexa::TF3DLutCache cache;
    Vexa::TF3DSettings look = vertexLook();
    for (auto _ : state) {
        look.globalDeltaSat += 0.001f;
        cache.tick();
        cache.sweep();
        cache.getLut(nullptr, 0, scratch, smoothing, look, kTableSize, [&](int size, Vexa::TexSurf3D& lattice, cudaStream_t s) {
            return Vexa::launchTF3DMainModulePrep(size, lattice.surface(), look, s);
        });
        cudaStreamSynchronize(nullptr);
    }
    if (cudaGetLastError() != cudaSuccess)
        state.SkipWithError("a launch failed");
    cache.clear();
    Vexa::GaussianFilterLUT::releaseDeviceVolumes(0);
}

void BM_TableHit(benchmark::State& state)
{
    Vexa::TexSurf3D scratch(0, kTableSize, kTableSize, kTableSize, 4);
    Vexa::GaussianFilterLUT smoothing(0, kTableSize, kTableSize, kTableSize, Vexa::TF3DLutCache::kSmoothingSigma);
    Vexa::TF3DLutCache cache;
    const Vexa::TF3DSettings look = vertexLook();
    const auto build = [&](int size, Vexa::TexSurf3D& lattice, cudaStream_t s) {
        return Vexa::launchTF3DMainModulePrep(size, lattice.surface(), look, s);
    };
    cache.tick();
    cache.getLut(nullptr, 0, scratch, smoothing, look, kTableSize, build);
    for (auto _ : state) {
        cache.tick();
        cache.sweep();
        benchmark::DoNotOptimize(cache.getLut(nullptr, 0, scratch, smoothing, look, kTableSize, build));
    }
    if (cache.statistics().misses != 1)
        state.SkipWithError("the look was rebuilt");
    cache.clear();
    Vexa::GaussianFilterLUT::releaseDeviceVolumes(0);
}

void BM_EffectsStage(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    DeviceImages images(benchImage(width, height), width, height);
    const OndrelleModulesSettings look = everyModule(false);
    for (auto _ : state)
        Vexa::launchEffectsModule(width, height, images.frame().output, look, nullptr);
    cudaStreamSynchronize(nullptr);
    reportPixels(state, width, height);
}

void BM_RolloffStage(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    DeviceImages images(benchImage(width, height), width, height);
    const OndrelleModulesSettings look = everyModule(false);
    for (auto _ : state)
        Vexa::launchSatRolloffTransform(width, height, images.frame().output, look.tf3D, nullptr);
    cudaStreamSynchronize(nullptr);
    reportPixels(state, width, height);
}

void BM_Frame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    DeviceImages images(benchImage(width, height), width, height);
    Vexa::OndrelleDispatcher dispatcher([](std::string_view, std::string_view) {});
    const OndrelleModulesSettings look = everyModule(state.range(2) != 0);
    dispatcher.ensureDevice(0);
    dispatcher.clearDevice(0, 0.0);
    // The first render builds the buffers and the 3D table; the timed ones hit the cache.
    dispatcher.renderFrame(0, look, spline(), images.frame());
    for (auto _ : state) {
        dispatcher.ensureDevice(0);
        dispatcher.clearDevice(0, 0.0);
        if (!dispatcher.renderFrame(0, look, spline(), images.frame()))
            state.SkipWithError("the look did not run");
    }
    cudaStreamSynchronize(nullptr);
    reportPixels(state, width, height);
}

// The every-module look at each lattice point of LogC3 code values, through the dispatcher's
// LUT-export path (no split, lattice in working values, opaque code values out).
std::string writeLookCube()
{
    const int n = Vexa::Bench::kReferenceCubeSize;
    const OndrelleModulesSettings look = everyModule(false);
    const std::vector<float4> lattice = Vexa::Bench::lookLattice(
        [&](float4 code) { return Vexa::lutLatticePoint(Vexa::rgbOf(code), look.colorManagement); });
    DeviceImages images(lattice, n * n, n);
    Vexa::OndrelleModulesSettings exportLook = look;
    exportLook.renderContext = Vexa::RenderContextSettings{false, true, false};
    Vexa::OndrelleDispatcher dispatcher([](std::string_view, std::string_view) {});
    dispatcher.ensureDevice(0);
    dispatcher.clearDevice(0, 0.0);
    dispatcher.renderFrame(0, exportLook, spline(), images.frame());
    return Vexa::Bench::writeCube("look bench", images.output());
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

void framesWithAndWithoutSplit(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h", "split"});
    for (int split : {0, 1})
        b->Args({1920, 1080, split})->Args({3840, 2160, split});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_TableMiss)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_TableHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EffectsStage)->Apply(frameSizes);
BENCHMARK(BM_RolloffStage)->Apply(frameSizes);
BENCHMARK(BM_Frame)->Apply(framesWithAndWithoutSplit);
BENCHMARK(BM_OcioCubeLut)->Apply(frameSizes);

} // namespace

BENCHMARK_MAIN();
