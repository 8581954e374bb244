/*
 * Times the .cube text format both ways on lattices built in memory, plus copying a 1D table out.
 * An identity lattice is written to a string stream, the same text is parsed back, and a 1D
 * table's entries are copied into a preallocated float buffer. Nothing touches the disk, and each
 * benchmark's argument sets the size.
 */
#include "Lut/CubeLut.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

using Vexa::CubeLut;

namespace {

// setSize comes before resetToIdentity, so the identity fill covers the lattice at the requested
// size.
CubeLut identityLattice(std::int32_t size)
{
    CubeLut lut("bench");
    lut.setSize(size);
    lut.resetToIdentity();
    return lut;
}

// The text is produced once, outside timing, so the read benchmark times parsing alone.
std::string latticeText(std::int32_t size)
{
    std::ostringstream out;
    identityLattice(size).write(out);
    return out.str();
}

} // namespace

// Lattice sizes a look export typically uses.
void BM_WriteLattice(benchmark::State& state)
{
    const CubeLut lut = identityLattice(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        std::ostringstream out;
        benchmark::DoNotOptimize(lut.write(out));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lut.getEntryCount()));
}
BENCHMARK(BM_WriteLattice)->Arg(33)->Arg(65)->Unit(benchmark::kMillisecond);

void BM_ReadLattice(benchmark::State& state)
{
    const std::string text = latticeText(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        std::istringstream in(text);
        CubeLut lut;
        lut.read(in);
        benchmark::DoNotOptimize(lut.getStatus());
    }
    // Throughput here is counted in bytes of parsed text rather than in entries.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadLattice)->Arg(33)->Arg(65)->Unit(benchmark::kMillisecond);

void BM_Copy1D(benchmark::State& state)
{
    std::ostringstream text;
    // Every row of the 1D table repeats one triple, so its content stays the same whatever the
    // argument.
    text << "LUT_1D_SIZE " << state.range(0) << "\n";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text << "0.5 0.25 0.125\n";
    std::istringstream in(text.str());
    CubeLut lut;
    lut.read(in);
    // Three floats per entry, the room copy1DTo fills.
    std::vector<float> out(3 * lut.getEntryCount());
    for (auto _ : state)
        benchmark::DoNotOptimize(lut.copy1DTo(out));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Copy1D)->Arg(1024)->Arg(65536);

BENCHMARK_MAIN();
