// Speed of the cube view, per view frame:
//   BM_VoxelInstances  the 32^3 lattice through a look (contrast, exposure, effects) on the CUDA
//                      runtime;
//   BM_ViewFrame       a whole view frame at an edge (1080 for a 1920 x 1080 image): the
//                      instances, their copy to page-locked memory, the upload, the draw of
//                      32768 cubes with 4x multisampling, the resolve and the read-back.
// The stand-in's worker pool follows ONDRELLE_STANDIN_WORKERS; Mesa's llvmpipe follows
// LP_NUM_THREADS.

#include "ColorVolumeViewer.h"
#include "VoxelInstances_Cuda.h"

#include <benchmark/benchmark.h>
#include <cuda_runtime.h>

namespace {

Vexa::OndrelleModulesSettings benchLook()
{
    Vexa::OndrelleModulesSettings s{};
    s.contrast = Vexa::ContrastSettings{true, 1.3f, 2.0f, 0.95f, 1.5f, 1.02f, 0.02f, 1.0f, 0.5f, 0.3f, 0.3f, 1.0f};
    s.effects.effects_enabled = true;
    s.effects.effects_globalBlend = 1.0f;
    s.effects.effects_bleachBypass = 0.5f;
    s.gui.enabled = true;
    s.gui.showCube = true;
    s.gui.cubeRotationX = 65.0f;
    s.gui.cubeRotationY = 2.0f;
    s.gui.cubeRotationZ = 2.0f;
    s.gui.cubeZoom = 1.0f;
    s.gui.cubeBlendAll = 1.0f;
    s.gui.cubeVertices = true;
    s.gui.cubeBgOpacity = 0.5f;
    return s;
}

void BM_VoxelInstances(benchmark::State& state)
{
    const int count = static_cast<int>(Vexa::voxelInstanceCount(Vexa::kVoxelLatticeSize));
    Vexa::VoxelInstance* instances = nullptr;
    cudaMalloc(reinterpret_cast<void**>(&instances), sizeof(Vexa::VoxelInstance) * count);
    const Vexa::OndrelleModulesSettings look = benchLook();
    for (auto _ : state)
        Vexa::launchGenerateVoxelInstances(instances, Vexa::kVoxelLatticeSize, count, look, nullptr, 0, 0, 0, 0);
    cudaStreamSynchronize(0);
    cudaFree(instances);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_ViewFrame(benchmark::State& state)
{
    const int edge = static_cast<int>(state.range(0));
    Vexa::ColorVolumeViewer viewer;
    if (!viewer.acquire(0, edge)) {
        state.SkipWithError("no headless OpenGL context");
        return;
    }
    const Vexa::OndrelleModulesSettings look = benchLook();
    Vexa::ColorVolumeFrameInputs inputs;
    inputs.settings = &look;
    for (auto _ : state)
        if (!viewer.renderFrame(inputs, [](const Vexa::ColorVolumePicture&) {}))
            state.SkipWithError("the view frame failed");
    viewer.shutdown();
}

BENCHMARK(BM_VoxelInstances)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewFrame)->Arg(1080)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
