// The smoothing half of a smoothing-cache miss (copy in, three luminance-preserving passes,
// copy out) on the pipeline's 128³ tables, and a cache hit.
#include "Filters/GaussianFilterLUT_Cuda.h"
#include "TF3DLutCache_Cuda.h"
#include "Textures/TexSurf3D_Cuda.h"

#include <benchmark/benchmark.h>
#include <cuda_runtime.h>

namespace {

// The lattice edge is taken from the cache itself, so the timed tables match the ones a miss
// smooths.
constexpr int kSize = Vexa::TF3DLutCache::kLatticeSize;

void BM_LutSmoothing128(benchmark::State& state)
{
    Vexa::TexSurf3D source(0, kSize, kSize, kSize, 4);
    Vexa::TexSurf3D target(0, kSize, kSize, kSize, 4);
    Vexa::GaussianFilterLUT filter(0, kSize, kSize, kSize, Vexa::TF3DLutCache::kSmoothingSigma);
    for (auto _ : state) {
        // The source volume is never filled; each iteration runs the filter on the default stream,
        // then waits for it to finish.
        filter.apply(nullptr, source, target);
        cudaStreamSynchronize(nullptr);
    }
    if (cudaGetLastError() != cudaSuccess)
        state.SkipWithError("a launch failed");
    Vexa::GaussianFilterLUT::releaseDeviceVolumes(0);
}

void BM_LutCacheHit(benchmark::State& state)
{
    Vexa::TexSurf3D scratch(0, kSize, kSize, kSize, 4);
    Vexa::GaussianFilterLUT filter(0, kSize, kSize, kSize, Vexa::TF3DLutCache::kSmoothingSigma);
    Vexa::TF3DLutCache cache;
    Vexa::TF3DSettings settings{};
    // A build that writes nothing and reports success: the hit figure then covers the lookup and
    // its bookkeeping, not any table content.
    const auto build = [](int, Vexa::TexSurf3D&, cudaStream_t) { return cudaSuccess; };
    // This untimed first request stores an entry for these settings, so the timed requests with
    // the same settings are expected to hit.
    cache.tick();
    cache.getLut(nullptr, 0, scratch, filter, settings, kSize, build);
    for (auto _ : state) {
        // Every iteration ticks and sweeps before looking up, so that per-request bookkeeping is
        // part of the hit time.
        cache.tick();
        cache.sweep();
        benchmark::DoNotOptimize(cache.getLut(nullptr, 0, scratch, filter, settings, kSize, build));
    }
    cache.clear();
    Vexa::GaussianFilterLUT::releaseDeviceVolumes(0);
}

BENCHMARK(BM_LutSmoothing128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LutCacheHit)->Unit(benchmark::kMicrosecond);

} // namespace
