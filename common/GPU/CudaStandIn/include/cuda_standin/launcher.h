// The stand-in's kernel launcher, reached through ONDRELLE_LAUNCH (OndrelleLaunch.h).
//
// The kernel is a template argument, so each block becomes one loop over threadIdx that the
// compiler inlines and can vectorise. Kernels declared with ONDRELLE_KERNEL_USES_BARRIER run
// each thread of a block as a fiber instead, and the fibers meet at __syncthreads.
#pragma once

#include <cstddef>
#include <tuple>
#include <utility>
#include <type_traits>

#include "../cuda_runtime_api.h"
#include "builtins.h"

namespace ondrelle_standin {

template <auto Kernel>
inline constexpr bool kernelUsesBarrier = false;

// Runs blocks firstBlockX .. endBlockX - 1 of the grid row given by blockIdx.y and blockIdx.z
// (other indices already set). Barrier kernels get one block at a time, all its indices set.
using BlockBody = void (*)(const void* arguments, unsigned firstBlockX, unsigned endBlockX);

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

// A direct call through the constant kernel pointer, so the compiler can inline the kernel.
template <auto Kernel, class Tuple, size_t... I>
__attribute__((always_inline)) inline void callKernel(const Tuple& args, std::index_sequence<I...>)
{
    Kernel(std::get<I>(args)...);
}

// Ordinary kernels run a strip of blocks pixel row by pixel row: each thread still runs to its
// end before the next starts, and without a barrier nothing may depend on the order of threads
// or blocks, while memory is then walked in address order as the caches and prefetchers want.
// Flattened: the kernel and the device functions it calls are inlined into the loop over
// threadIdx.x, so the compiler may keep the indices in registers. The loop over threads is not
// marked `omp simd`: every image kernel leaves threads past the image edge early, so it never
// vectorised across threads, and the mark made the kernels' own small loops over a pixel's
// channels (lanes, as in the colour maths) per-thread arrays of it that no longer vectorise.
template <auto Kernel, class Tuple>
__attribute__((flatten)) void runBlockThreads(const void* arguments, unsigned firstBlockX, unsigned endBlockX)
{
    // A local copy, as a card keeps the parameters apart from global memory: the compiler then
    // knows that the kernel's stores leave them alone and need not reload them per thread.
    const Tuple args = *static_cast<const Tuple*>(arguments);
    constexpr auto indices = std::make_index_sequence<std::tuple_size_v<Tuple>>();
    const unsigned nx = blockDim.x;
    const unsigned ny = blockDim.y;
    const unsigned nz = blockDim.z;
    for (unsigned z = 0; z < nz; ++z) {
        for (unsigned y = 0; y < ny; ++y) {
            for (unsigned bx = firstBlockX; bx < endBlockX; ++bx) {
                blockIdx.x = bx;
                threadIdx.z = z;
                threadIdx.y = y;
                for (unsigned x = 0; x < nx; ++x) {
                    threadIdx.x = x;
                    callKernel<Kernel>(args, indices);
                }
            }
        }
    }
}

template <auto Kernel, class Tuple>
void runOneThread(const void* arguments, unsigned, unsigned)
{
    callKernel<Kernel>(*static_cast<const Tuple*>(arguments), std::make_index_sequence<std::tuple_size_v<Tuple>>());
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
