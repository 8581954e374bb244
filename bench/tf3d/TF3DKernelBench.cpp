// The GPU stages through the CUDA runtime: on the stand-in this is the CPU route's cost of
// rebuilding the 128³ table after a change of look, and of one UHD frame's lattice stage, next to
// OpenColorIO's CPU processor applying the same look as a 65³ .cube (tetrahedral) on the same
// frame, which is the same work: one tetrahedral lookup per pixel. The stand-in's worker pool
// follows ONDRELLE_STANDIN_WORKERS and OpenColorIO's apply uses one thread, so run with
// ONDRELLE_STANDIN_WORKERS=1 for a core-for-core comparison.

#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <cuda_runtime.h>
#include <cuda_standin_hooks.h>

#include "GPU/CUDA/TF3DKernels_Cuda.h"
#include "LutReference.h"
#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DVertexTransformation.h"

namespace {

using namespace Vexa;

constexpr int kLatticeSize = 128;
constexpr int kUhdWidth = 3840;
constexpr int kUhdHeight = 2160;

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

// hostPath:0 runs the kernels' own threads instead of the stand-in's host paths.
void useHostPaths(const benchmark::State& state) { ondrelle_standin::hooks::useHostPaths(state.range(0) != 0); }

void BM_PrepKernel128(benchmark::State& state)
{
    useHostPaths(state);
    Volume volume;
    const TF3DSettings s = gradedLook();
    for (auto _ : state) {
        if (launchTF3DMainModulePrep(kLatticeSize, volume.surface, s, 0) != cudaSuccess)
            state.SkipWithError("Prep launch failed");
    }
    state.SetItemsProcessed(state.iterations() * kLatticeSize * kLatticeSize * kLatticeSize);
}
BENCHMARK(BM_PrepKernel128)->ArgName("hostPath")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The two frames both stages run on: "graded" is footage-like, smooth gradients with a little
// grain, so neighbouring pixels look up neighbouring lattice cells; "scattered" jumps across the
// whole range from pixel to pixel (about 2% above 1.368, where Exec also evaluates T), the worst
// case for the caches.
enum FrameKind : int { kGradedFrame = 0, kScatteredFrame = 1 };

std::vector<float4> makeFrame(FrameKind kind)
{
    std::vector<float4> f(static_cast<size_t>(kUhdWidth) * kUhdHeight);
    for (int y = 0; y < kUhdHeight; ++y) {
        for (int x = 0; x < kUhdWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * kUhdWidth + x;
            if (kind == kScatteredFrame) {
                f[i] = make_float4(float(i % 977) / 700.0f, float(i % 613) / 500.0f, float(i % 331) / 300.0f, 1.0f);
                continue;
            }
            const float grain = 0.01f * (float((i * 2654435761u) % 1000u) / 500.0f - 1.0f);
            const float u = float(x) / kUhdWidth, v = float(y) / kUhdHeight;
            f[i] = make_float4(0.15f + 0.7f * u + 0.08f * sinf(13.0f * v) + grain,
                               0.2f + 0.6f * v + 0.08f * sinf(17.0f * u) + grain,
                               0.3f + 0.4f * sinf(3.0f * (u + v)) * sinf(3.0f * (u + v)) + grain, 1.0f);
        }
    }
    return f;
}

const std::vector<float4>& uhdFrame(FrameKind kind)
{
    static const std::vector<float4> graded = makeFrame(kGradedFrame);
    static const std::vector<float4> scattered = makeFrame(kScatteredFrame);
    return kind == kGradedFrame ? graded : scattered;
}

void frameKinds(benchmark::internal::Benchmark* b)
{
    b->ArgName("scattered")->Arg(kGradedFrame)->Arg(kScatteredFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void framesAndPaths(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"hostPath", "scattered"});
    for (int hostPath : {1, 0})
        b->Args({hostPath, kGradedFrame})->Args({hostPath, kScatteredFrame});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_ExecKernelUHD(benchmark::State& state)
{
    useHostPaths(state);
    Volume volume;
    const TF3DSettings s = gradedLook();
    launchTF3DMainModulePrep(kLatticeSize, volume.surface, s, 0);
    const std::vector<float4>& frame = uhdFrame(static_cast<FrameKind>(state.range(1)));
    float4* image = nullptr;
    cudaMalloc(reinterpret_cast<void**>(&image), frame.size() * sizeof(float4));
    for (auto _ : state) {
        state.PauseTiming();
        cudaMemcpy(image, frame.data(), frame.size() * sizeof(float4), cudaMemcpyHostToDevice);
        state.ResumeTiming();
        if (launchTF3DMainModuleExec(kUhdWidth, kUhdHeight, kLatticeSize, image, volume.surface, s, 0) != cudaSuccess)
            state.SkipWithError("Exec launch failed");
    }
    cudaFree(image);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kUhdWidth) * kUhdHeight);
}
BENCHMARK(BM_ExecKernelUHD)->Apply(framesAndPaths);

// The graded look baked at every point of a 65³ lattice over [0, 1].
std::string writeLookCube()
{
    const TF3DSettings s = gradedLook();
    return Bench::writeLookCube("tf3d bench", [&](float4 p) {
        const float3 out = tf3d::vertexTransformation(make_float3(p.x, p.y, p.z), s);
        return make_float4(out.x, out.y, out.z, 1.0f);
    });
}

void BM_OcioCubeLut65UHD(benchmark::State& state)
{
    const std::vector<float4>& frame = uhdFrame(static_cast<FrameKind>(state.range(0)));
    Bench::runOcioCubeLut(state, writeLookCube(), frame, kUhdWidth, kUhdHeight);
}
BENCHMARK(BM_OcioCubeLut65UHD)->Apply(frameKinds);

} // namespace

BENCHMARK_MAIN();
