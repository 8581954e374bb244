// What running a kernel on the stand-in costs at UHD: an empty per-pixel kernel (the launcher's
// own cost per pixel), a light per-pixel stage, a barrier kernel, and a memory-bound copy
// against memcpy.
// Counters ending in "_per_pixel" are nanoseconds (the library prints them with an "s").
// Besides wall time, each benchmark reports the CPU time of the whole process (every worker
// included): on a shared machine other jobs stretch wall time, not the work done.
#include <benchmark/benchmark.h>
#include <cuda_runtime.h>

#include <time.h>

#include <cstring>
#include <vector>

#include "kernels/TestKernels.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;
constexpr size_t kBytes = kPixels * sizeof(float4);

int workers()
{
    cudaDeviceProp properties{};
    cudaGetDeviceProperties(&properties, 0);
    return properties.multiProcessorCount;
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// CPU time of the process over the timed loop: construct before it, report after it.
class ProcessCpuTime {
public:
    ProcessCpuTime() : m_start(processCpuSeconds()) {}
    double secondsPerIteration(const benchmark::State& state) const
    {
        return (processCpuSeconds() - m_start) / static_cast<double>(state.iterations());
    }

private:
    double m_start;
};

// Nanoseconds per pixel of wall time, of wall time per worker core, and of process CPU time.
void reportPerPixel(benchmark::State& state, const ProcessCpuTime& cpu)
{
    state.counters["ns_per_pixel"] =
        benchmark::Counter(static_cast<double>(kPixels) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
    state.counters["ns_per_pixel_core"] = benchmark::Counter(
        static_cast<double>(kPixels) * 1e-9 / workers(),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cpu_ns_per_pixel"] = cpu.secondsPerIteration(state) * 1e9 / static_cast<double>(kPixels);
}

// Gigabytes copied per second of process CPU time.
void reportCpuThroughput(benchmark::State& state, const ProcessCpuTime& cpu)
{
    state.counters["cpu_GB_per_s"] = static_cast<double>(kBytes) * 1e-9 / cpu.secondsPerIteration(state);
}

void EmptyKernelUHD(benchmark::State& state)
{
    const ProcessCpuTime cpu;
    for (auto _ : state)
        standin_test::launchEmpty(kWidth, kHeight);
    if (cudaGetLastError() != cudaSuccess)
        state.SkipWithError("launch failed");
    reportPerPixel(state, cpu);
}
BENCHMARK(EmptyKernelUHD)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Images {
    float4* in = nullptr;
    float4* out = nullptr;
    Images()
    {
        cudaMalloc(reinterpret_cast<void**>(&in), kBytes);
        cudaMalloc(reinterpret_cast<void**>(&out), kBytes);
        cudaMemset(in, 0, kBytes);
        cudaMemset(out, 0, kBytes);
    }
    ~Images()
    {
        cudaFree(in);
        cudaFree(out);
    }
};

void CopyKernelUHD(benchmark::State& state)
{
    Images images;
    const ProcessCpuTime cpu;
    for (auto _ : state)
        standin_test::launchCopyPixels(images.in, images.out, kWidth, kHeight);
    if (cudaGetLastError() != cudaSuccess)
        state.SkipWithError("launch failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
    reportPerPixel(state, cpu);
    reportCpuThroughput(state, cpu);
}
BENCHMARK(CopyKernelUHD)->Unit(benchmark::kMillisecond)->UseRealTime();

// A typical light colour stage: a few multiply-adds per pixel, read and written in place.
void ScaleOffsetKernelUHD(benchmark::State& state)
{
    Images images;
    const ProcessCpuTime cpu;
    for (auto _ : state)
        standin_test::launchScaleOffset(images.in, images.in, kWidth, kHeight, 1.0f, 0.0f);
    if (cudaGetLastError() != cudaSuccess)
        state.SkipWithError("launch failed");
    reportPerPixel(state, cpu);
}
BENCHMARK(ScaleOffsetKernelUHD)->Unit(benchmark::kMillisecond)->UseRealTime();

// A barrier kernel: every block's threads run as fibers that meet at __syncthreads.
void TiledBlurWithBarrierUHD(benchmark::State& state)
{
    Images images;
    const float* in = reinterpret_cast<const float*>(images.in);
    float* out = reinterpret_cast<float*>(images.out);
    const ProcessCpuTime cpu;
    for (auto _ : state)
        standin_test::launchTiledRowBlur(in, out, kWidth, kHeight);
    if (cudaGetLastError() != cudaSuccess)
        state.SkipWithError("launch failed");
    reportPerPixel(state, cpu);
}
BENCHMARK(TiledBlurWithBarrierUHD)->Unit(benchmark::kMillisecond)->UseRealTime();

void MemcpyUHD(benchmark::State& state)
{
    Images images;
    const ProcessCpuTime cpu;
    for (auto _ : state) {
        std::memcpy(images.out, images.in, kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
    reportCpuThroughput(state, cpu);
}
BENCHMARK(MemcpyUHD)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
