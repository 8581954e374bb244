#pragma once
// A look baked into a 65^3 .cube and applied by OpenColorIO's CPU processor: the reference the
// benches measure the look against.

#include <benchmark/benchmark.h>
#include <cuda_runtime.h>

#include <functional>
#include <string>
#include <vector>

namespace Vexa::Bench {

constexpr int kReferenceCubeSize = 65;

// The lattice points (r, g, b, 1) over [0, 1], red fastest, each passed through `look`.
std::vector<float4> lookLattice(const std::function<float4(float4)>& look);

// Writes `entries` (red fastest, kReferenceCubeSize^3 of them) as a .cube titled `title` in the
// temporary folder and returns its path.
std::string writeCube(const std::string& title, const std::vector<float4>& entries);

// writeCube of lookLattice(look).
std::string writeLookCube(const std::string& title, const std::function<float4(float4)>& look);

// Times OpenColorIO's optimised CPU processor applying `cube` (tetrahedral) to a fresh copy of
// `source` per iteration, then removes the file and reports the pixel rate.
void runOcioCubeLut(benchmark::State& state, const std::string& cube, const std::vector<float4>& source, int width,
                    int height);

} // namespace Vexa::Bench
