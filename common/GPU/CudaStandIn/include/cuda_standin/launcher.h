// The stand-in's kernel launcher, reached through ONDRELLE_LAUNCH (OndrelleLaunch.h).
//
// The kernel is a template argument, so each block becomes one loop over threadIdx that the
// compiler inlines and can vectorise. Kernels declared with ONDRELLE_KERNEL_USES_BARRIER run
// each thread of a block as a fiber instead, and the fibers meet at __syncthreads.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>

#include "../cuda_runtime_api.h"
#include "builtins.h"

namespace ondrelle_standin {

template <auto Kernel>
inline constexpr bool kernelUsesBarrier = false;

// Runs the threads of the current block (indices already set) with the kernel's arguments.
using BlockBody = void (*)(const void* arguments);

struct LaunchRequest {
    const char* name;
    const void* kernel;
    dim3 grid;
    dim3 block;
    size_t sharedBytes;
    cudaStream_t stream;
    bool usesBarrier;
};

// Checks the launch as the runtime does, then runs every block; errors are left for
// cudaGetLastError as a real launch leaves them.
ONDRELLE_STANDIN_API void runLaunch(const LaunchRequest& request, BlockBody body, const void* arguments) noexcept;

template <class Kernel>
struct KernelArguments;
template <class... Params>
struct KernelArguments<void (*)(Params...)> {
    using Tuple = std::tuple<std::decay_t<Params>...>;
};

template <auto Kernel, class Tuple>
void runBlockThreads(const void* arguments)
{
    const Tuple& args = *static_cast<const Tuple*>(arguments);
    const unsigned nx = blockDim.x;
    const unsigned ny = blockDim.y;
    const unsigned nz = blockDim.z;
    for (unsigned z = 0; z < nz; ++z) {
        for (unsigned y = 0; y < ny; ++y) {
            threadIdx.z = z;
            threadIdx.y = y;
#pragma omp simd
            for (unsigned x = 0; x < nx; ++x) {
                threadIdx.x = x;
                std::apply(Kernel, args);
            }
        }
    }
}

template <auto Kernel, class Tuple>
void runOneThread(const void* arguments)
{
    std::apply(Kernel, *static_cast<const Tuple*>(arguments));
}

template <auto Kernel, class... Args>
void launch(const char* name, dim3 grid, dim3 block, size_t sharedBytes, cudaStream_t stream, Args&&... args)
{
    using Tuple = typename KernelArguments<decltype(Kernel)>::Tuple;
    static_assert(std::tuple_size_v<Tuple> == sizeof...(Args), "wrong number of kernel arguments");
    // Arguments are copied at the launch, as the runtime copies them into the launch record.
    const Tuple arguments(std::forward<Args>(args)...);
    constexpr bool barrier = kernelUsesBarrier<Kernel>;
    const LaunchRequest request{name,  reinterpret_cast<const void*>(Kernel), grid, block, sharedBytes, stream,
                                barrier};
    runLaunch(request, barrier ? &runOneThread<Kernel, Tuple> : &runBlockThreads<Kernel, Tuple>, &arguments);
}

} // namespace ondrelle_standin
