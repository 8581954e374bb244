#pragma once
// Which route a render takes, from what the host enabled and how the plug-in was built.

#include <ofxs/ActionArguments.h>

namespace Vexa {

enum class RenderRoute {
    OpenClRefused,   // not implemented: the render fails as unsupported
    Cuda,            // the host's CUDA stream and device memory
    Metal,           // nothing is done
    CpuSourceCopy,   // GPU build without a GPU route: logged error, output = source
    StandInPipeline, // stand-in build: the pipeline on the stand-in device in host memory
};

enum class GpuBuild { Cuda, StandIn };

inline constexpr GpuBuild kThisBuild =
#if defined(ONDRELLE_GPU_STANDIN)
    GpuBuild::StandIn;
#else
    GpuBuild::Cuda;
#endif

// The stand-in build never declares CUDA support, so a CUDA stream it is handed anyway (our own
// test host can) still names host memory: it runs on the stand-in like a CPU-only host.
constexpr RenderRoute chooseRenderRoute(const OFX::GPURenderArguments& gpu, GpuBuild build)
{
    if (gpu.isEnabledOpenCLRender)
        return RenderRoute::OpenClRefused;
    if (build == GpuBuild::StandIn)
        return gpu.isEnabledMetalRender && !gpu.isEnabledCudaRender ? RenderRoute::Metal : RenderRoute::StandInPipeline;
    if (gpu.isEnabledCudaRender)
        return RenderRoute::Cuda;
    if (gpu.isEnabledMetalRender)
        return RenderRoute::Metal;
    return RenderRoute::CpuSourceCopy;
}

} // namespace Vexa
