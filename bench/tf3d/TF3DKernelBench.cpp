// The GPU stages through the CUDA runtime: on the stand-in this is the CPU route's cost of
// rebuilding the 128³ table after a change of look, and of one UHD frame's lattice stage.

#include <vector>

#include <benchmark/benchmark.h>
#include <cuda_runtime.h>

#include "GPU/CUDA/TF3DKernels_Cuda.h"
#include "Modules/TF3D/TF3DDefaults.h"

namespace {

using namespace Vexa;

constexpr int kLatticeSize = 128;

struct Volume {
    cudaArray_t array = nullptr;
    cudaSurfaceObject_t surface = 0;

    Volume()
    {
        const cudaChannelFormatDesc desc = cudaCreateChannelDesc<float4>();
        cudaMalloc3DArray(&array, &desc, make_cudaExtent(kLatticeSize, kLatticeSize, kLatticeSize), cudaArraySurfaceLoadStore);
        cudaResourceDesc resource{};
        resource.resType = cudaResourceTypeArray;
        resource.res.array.array = array;
        cudaCreateSurfaceObject(&surface, &resource);
    }
    ~Volume()
    {
        cudaDestroySurfaceObject(surface);
        cudaFreeArray(array);
    }
};

TF3DSettings gradedLook()
{
    TF3DSettings s = makeDefaultTF3DSettings();
    s.globalDeltaSat = 0.2f;
    s.globalColorBoost = 1.2f;
    s.summits[kSummitRed].deltaHue = 0.03f;
    s.summits[kSummitBlue].deltaSat = -0.2f;
    s.summits[kSummitGreen].bleach = 0.3f;
    s.summits[kSummitYellow].lowSat = 0.4f;
    return s;
}

void BM_PrepKernel128(benchmark::State& state)
{
    Volume volume;
    const TF3DSettings s = gradedLook();
    for (auto _ : state) {
        if (launchTF3DMainModulePrep(kLatticeSize, volume.surface, s, 0) != cudaSuccess)
            state.SkipWithError("Prep launch failed");
    }
    state.SetItemsProcessed(state.iterations() * kLatticeSize * kLatticeSize * kLatticeSize);
}
BENCHMARK(BM_PrepKernel128)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ExecKernelUHD(benchmark::State& state)
{
    constexpr int width = 3840, height = 2160;
    Volume volume;
    const TF3DSettings s = gradedLook();
    launchTF3DMainModulePrep(kLatticeSize, volume.surface, s, 0);
    std::vector<float4> frame(static_cast<size_t>(width) * height, make_float4(0.4f, 0.5f, 0.3f, 1.0f));
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = make_float4(float(i % 977) / 700.0f, float(i % 613) / 500.0f, float(i % 331) / 300.0f, 1.0f);
    float4* image = nullptr;
    cudaMalloc(reinterpret_cast<void**>(&image), frame.size() * sizeof(float4));
    for (auto _ : state) {
        state.PauseTiming();
        cudaMemcpy(image, frame.data(), frame.size() * sizeof(float4), cudaMemcpyHostToDevice);
        state.ResumeTiming();
        if (launchTF3DMainModuleExec(width, height, kLatticeSize, image, volume.surface, s, 0) != cudaSuccess)
            state.SkipWithError("Exec launch failed");
    }
    cudaFree(image);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
}
BENCHMARK(BM_ExecKernelUHD)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
