// Single-core throughput of the 3D vertex transformation pieces, in colours per second.

#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DLattice.h"
#include "Modules/TF3D/TF3DSatRolloff.h"
#include "Modules/TF3D/TF3DVertexTransformation.h"

namespace {

using namespace Vexa;
using namespace Vexa::tf3d;

std::vector<float4> randomColours(int count)
{
    // The fixed seed gives every run the same colours, and the upper bound of 1.2 includes values
    // above 1.
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(0.0f, 1.2f);
    std::vector<float4> colours(count);
    for (float4& c : colours)
        c = make_float4(u(rng), u(rng), u(rng), 1.0f);
    return colours;
}

// Every control away from its default, so no step can be skipped.
TF3DSettings busyLook()
{
    TF3DSettings s = makeDefaultTF3DSettings();
    s.globalDeltaSat = 0.2f;
    s.globalColorBoost = 1.3f;
    s.globalColorDensity = 0.3f;
    s.globalLowSat = 0.5f;
    s.greensEnhancer = 0.04f;
    s.skinHue = 0.02f;
    s.skinSat = 0.2f;
    s.lipsDensity = 0.3f;
    for (SummitSettings& m : s.summits) {
        m.deltaHue = 0.03f;
        m.deltaSat = 0.2f;
        m.deltaBright = 0.05f;
        m.colorBoost = 1.2f;
        m.colorDensity = 0.2f;
        m.lowSat = 0.3f;
        m.bleach = 0.4f;
        m.satRolloff = 0.5f;
    }
    // Called after all the summit edits above, so it works from the final settings.
    computeSummitTargets(s);
    return s;
}

const std::vector<float4>& colours()
{
    // The static is built once, so every benchmark shares the same 4096 colours.
    static const std::vector<float4> c = randomColours(4096);
    return c;
}

template <class Stage>
void runOverColours(benchmark::State& state, Stage stage)
{
    const std::vector<float4>& in = colours();
    for (auto _ : state) {
        for (const float4& c : in)
            benchmark::DoNotOptimize(stage(c));
    }
    // Items are colours, so 1000 iterations report 4,096,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

void BM_VertexTransformationDefaults(benchmark::State& state)
{
    // Default settings give a baseline to compare with the busy look's cost.
    const TF3DSettings s = makeDefaultTF3DSettings();
    runOverColours(state, [&](float4 c) { return vertexTransformation(make_float3(c.x, c.y, c.z), s); });
}
BENCHMARK(BM_VertexTransformationDefaults);

void BM_VertexTransformationBusyLook(benchmark::State& state)
{
    const TF3DSettings s = busyLook();
    runOverColours(state, [&](float4 c) { return vertexTransformation(make_float3(c.x, c.y, c.z), s); });
}
BENCHMARK(BM_VertexTransformationBusyLook);

void BM_SaturationRolloff(benchmark::State& state)
{
    const TF3DSettings s = busyLook();
    runOverColours(state, [&](float4 c) { return saturationRolloffPixel(c, s); });
}
BENCHMARK(BM_SaturationRolloff);

void BM_LatticeExec128(benchmark::State& state)
{
    constexpr int n = 128;
    const TF3DSettings s = busyLook();
    // The static lambda fills the lattice only on the first call, and later runs reuse it. This is
    // fine because busyLook always returns the same settings.
    static const std::vector<float4> nodes = [&] {
        std::vector<float4> v(latticeNodeCount(n));
        fillLattice(v.data(), n, s);
        return v;
    }();
    // The view points into the static nodes, so it stays valid for the whole run.
    const LatticeArray lattice{nodes.data(), n};
    runOverColours(state, [&](float4 c) { return latticeExecPixel(lattice, n, c, s); });
}
BENCHMARK(BM_LatticeExec128);

} // namespace
