// The Gaussian blur of the frequency blends at UHD: each pass on its own, and the whole filter
// with its input copy. σ 10 is the largest frequency blend, so radius 30 at full size.
#include "Filters/GaussianFilter_Cuda.h"
#include "Filters/SpatialFilterPool_Cuda.h"
#include "Textures/TexSurf_Cuda.h"

#include <benchmark/benchmark.h>
#include <cuda_runtime.h>

#include <cmath>
#include <vector>

namespace {

// The frame is UHD, 3840 x 2160, so each iteration covers 8,294,400 pixels in the item counts
// below.
constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr float kSigma = 10.0f;

// Builds a host image with varied channels (red a slow sine of the index, green fixed at 0.5, blue
// climbing from 0 at i = 0 to 1 at i = 96 and wrapping at 97, alpha 1) and uploads it; the caller
// owns the returned device buffer and must cudaFree it.
float4* deviceImage()
{
    std::vector<float4> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = make_float4(std::sin(0.001f * i), 0.5f, (i % 97) / 96.0f, 1.0f);
    float4* image = nullptr;
    cudaMalloc(reinterpret_cast<void**>(&image), pixels.size() * sizeof(float4));
    cudaMemcpy(image, pixels.data(), pixels.size() * sizeof(float4), cudaMemcpyHostToDevice);
    return image;
}

// Times one separable pass alone, reading the source texture and writing the target surface, with
// the radius, working sigma and extra tiles taken from the plan for kSigma.
void runPass(benchmark::State& state, bool alongColumns)
{
    Vexa::TexSurf source(0, kWidth, kHeight, 4);
    Vexa::TexSurf target(0, kWidth, kHeight, 4);
    const Vexa::gaussian::GaussianPlan plan = Vexa::gaussian::planGaussian(kSigma);
    for (auto _ : state) {
        if (Vexa::launchGaussianPass(alongColumns, kWidth, kHeight, source.texture(), target.surface(), plan.radius,
                                     plan.workingSigma, plan.extraTiles, nullptr) != cudaSuccess)
            state.SkipWithError("launch failed");
        // Launches return before the work ends; synchronizing inside the loop makes each timed
        // iteration include the whole pass, not only its enqueue.
        cudaStreamSynchronize(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_GaussianRowPass(benchmark::State& state) { runPass(state, false); }
void BM_GaussianColumnPass(benchmark::State& state) { runPass(state, true); }

// The argument is the filter's sigma, so one body serves both registered sizes.
void BM_GaussianFilterApply(benchmark::State& state)
{
    Vexa::CudaSpatialFilterPool pool(0);
    Vexa::GaussianFilter filter(0, pool, kWidth, kHeight, static_cast<float>(state.range(0)));
    Vexa::TexSurf target(0, kWidth, kHeight, 4);
    float4* input = deviceImage();
    for (auto _ : state) {
        filter.apply(nullptr, input, target);
        cudaStreamSynchronize(nullptr);
    }
    // The sticky launch error is checked once, after the loop, rather than per iteration.
    if (cudaGetLastError() != cudaSuccess)
        state.SkipWithError("a launch failed");
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    cudaFree(input);
}

BENCHMARK(BM_GaussianRowPass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GaussianColumnPass)->Unit(benchmark::kMillisecond)->UseRealTime();
// σ 10 at full size; σ 40 through the quarter-size pyramid.
BENCHMARK(BM_GaussianFilterApply)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
