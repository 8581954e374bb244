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
    // The grid is handed out in whole grid rows, and the body runs the pixels of its row.
    bool imageRows;
    // Non-zero for a host path (launchHostTasks): the body runs task i as body(arguments, i, i + 1).
    unsigned hostTasks = 0;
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

// An image kernel's threads, renumbered: with blockIdx 0 and blockDim 1, threadIdx is the pixel
// itself, so the loop over a row runs exactly the pixels 0 .. width - 1, which the compiler can
// see are all inside the image. The kernel's own edge test then falls away, the body has no
// branch left around it, and the loop vectorises across pixels (the contract of an image kernel
// lets the threads run in any order, and at once). The task is one grid row: pixel rows
// blockIdx.y * blockDim.y up to the next grid row or the image's last.
// Cloned for AVX-512 and AVX2, the clone chosen when the program starts by the processor it
// finds. The stand-in's code is compiled without contraction into fused multiply-adds (which
// these instruction sets offer), so the results are the same on every processor.
template <auto Kernel, class Tuple>
__attribute__((flatten, target_clones("avx512f", "avx2", "default"))) void runImageRows(const void* arguments, unsigned,
                                                                              unsigned)
{
    const Tuple args = *static_cast<const Tuple*>(arguments);
    constexpr auto indices = std::make_index_sequence<std::tuple_size_v<Tuple>>();
    // An empty image has no pixel to run (and the kernel's own test of it then folds away).
    const int imageWidth = std::get<0>(args);
    const int imageHeight = std::get<1>(args);
    if (imageWidth <= 0 || imageHeight <= 0)
        return;
    const unsigned width = static_cast<unsigned>(imageWidth);
    const unsigned height = static_cast<unsigned>(imageHeight);
    const unsigned firstRow = blockIdx.y * blockDim.y;
    const unsigned endRow = firstRow + blockDim.y;
    blockIdx = uint3{0, 0, 0};
    blockDim = dim3(1, 1, 1);
    threadIdx.z = 0;
    for (unsigned y = firstRow; y < height; ++y) {
        if (y >= endRow)
            break;
        threadIdx.y = y;
#pragma omp simd
        for (unsigned x = 0; x < width; ++x) {
            threadIdx.x = x;
            callKernel<Kernel>(args, indices);
        }
    }
}

// Whether a launch of an image kernel may run by rows: one grid layer of one-layer blocks whose
// rows cover the whole image width (a grid that covers less runs block by block, as on a card).
// The height needs no test: a row task runs only the pixel rows of its own grid row.
template <class Tuple>
bool coversImage(const Tuple& args, dim3 grid, dim3 block)
{
    const long long width = std::get<0>(args);
    return grid.z == 1 && block.z == 1 && static_cast<long long>(grid.x) * block.x >= width;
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
    const LaunchRequest request{name,    reinterpret_cast<const void*>(Kernel), grid, block, sharedBytes, stream,
                                barrier, false,                                0};
    runLaunch(request, barrier ? &runOneThread<Kernel, Tuple> : &runBlockThreads<Kernel, Tuple>, &arguments);
}

// The launch of an image kernel (ONDRELLE_LAUNCH_IMAGE in OndrelleLaunch.h): by pixel rows when
// the grid covers the image, block by block otherwise.
template <auto Kernel, class... Args>
void launchImage(const char* name, dim3 grid, dim3 block, size_t sharedBytes, cudaStream_t stream, Args&&... args)
{
    using Tuple = typename KernelArguments<decltype(Kernel)>::Tuple;
    static_assert(std::tuple_size_v<Tuple> == sizeof...(Args), "wrong number of kernel arguments");
    static_assert(!kernelUsesBarrier<Kernel>, "an image kernel's threads do not wait for each other");
    static_assert(std::is_same_v<std::tuple_element_t<0, Tuple>, int> && std::is_same_v<std::tuple_element_t<1, Tuple>, int>,
                  "an image kernel's first two parameters are the image's width and height");
    const Tuple arguments(std::forward<Args>(args)...);
    const bool byRows = coversImage(arguments, grid, block);
    const LaunchRequest request{name,  reinterpret_cast<const void*>(Kernel), grid, block, sharedBytes, stream,
                                false, byRows,                                0};
    runLaunch(request, byRows ? &runImageRows<Kernel, Tuple> : &runBlockThreads<Kernel, Tuple>, &arguments);
}

// Whether launchHostTasks runs host paths (the default) or leaves launches to the kernels'
// own threads (hooks::useHostPaths, for tests that compare the two).
ONDRELLE_STANDIN_API bool hostPathsEnabled() noexcept;

inline void runNoHostTask(const void*, unsigned, unsigned) {}

template <class Tasks>
void runHostTask(const void* tasks, unsigned index, unsigned)
{
    static_cast<const Tasks*>(tasks)->run(index);
}

// A launch of `Kernel` that the stand-in carries out with host code of its own instead of the
// kernel's threads, where the kernel's shape would waste a CPU (a barrier kernel's fibers, a
// texture fetch per thread): `tasks.run(i)` for every i below `tasks.count()`, spread over the
// workers. The launch is checked, counted and made to fail by the hooks exactly as the kernel's
// launch with this grid and block would be. The host code must give bit for bit what the
// kernel gives. Returns false, having done nothing, when host paths are switched off: the
// caller then launches the kernel.
template <auto Kernel, class Tasks>
bool launchHostTasks(const char* name, dim3 grid, dim3 block, size_t sharedBytes, cudaStream_t stream,
                     const Tasks& tasks)
{
    if (!hostPathsEnabled())
        return false;
    // A launch with nothing to do is still checked and counted, as one task that does nothing.
    const unsigned count = tasks.count();
    const LaunchRequest request{name,  reinterpret_cast<const void*>(Kernel), grid, block, sharedBytes, stream,
                                false, false,                                 count > 0 ? count : 1};
    runLaunch(request, count > 0 ? &runHostTask<Tasks> : &runNoHostTask, &tasks);
    return true;
}

} // namespace ondrelle_standin
