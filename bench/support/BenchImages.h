#pragma once
// Frames the benches run on, and how they report their speed.

#include <benchmark/benchmark.h>
#include <cuda_runtime.h>

#include <functional>
#include <vector>

namespace Vexa::Bench {

// The renderer's built-in chart (ACEScct working values) tiled over width x height, each pixel
// passed through `encode` (as is when empty), alpha one.
std::vector<float4> chartImage(int width, int height, const std::function<float3(float3)>& encode = {});

// Pixels per second, and frames per second as the "fps" counter.
void reportPixels(benchmark::State& state, int width, int height);

} // namespace Vexa::Bench
