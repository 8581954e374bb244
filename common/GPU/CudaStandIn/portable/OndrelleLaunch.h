// Kernel launches that read the same in both builds.
//
//   ONDRELLE_LAUNCH(k_name, grid, block, sharedBytes, stream, arg1, arg2, ...);
//
// is `k_name<<<grid, block, sharedBytes, stream>>>(arg1, arg2, ...)` under nvcc and the CUDA
// runtime stand-in's launcher otherwise. As with <<<>>>, nothing is returned: check
// cudaGetLastError() after it. A kernel that is a template instance with several arguments
// needs an alias first (the macro splits at commas).
//
// A kernel that calls __syncthreads is declared once, at global namespace scope after its
// definition, so the stand-in runs its threads as fibers that can wait for each other:
//
//   ONDRELLE_KERNEL_USES_BARRIER(k_name);
//
// Under nvcc the declaration is empty. In the stand-in, __syncthreads in an undeclared kernel
// fails the launch with cudaErrorLaunchFailure.
//
// A kernel with one thread per pixel of an image may be launched with
//
//   ONDRELLE_LAUNCH_IMAGE(k_name, grid, block, sharedBytes, stream, width, height, ...);
//
// when it keeps to this contract: its first two parameters are the image's width and height
// (int); a thread's pixel is (blockIdx.x * blockDim.x + threadIdx.x, blockIdx.y * blockDim.y +
// threadIdx.y), computed only to be that pixel; threads outside the image do nothing; no thread
// reads what another writes, and none uses shared memory or __syncthreads. The stand-in may then
// run a launch that covers the image pixel row by pixel row, vectorised across pixels, instead
// of block by block. Under nvcc it is the ordinary launch.
//
// A large record parameter (a module's settings) is declared with its type wrapped:
//
//   __global__ void k_name(int width, ONDRELLE_KERNEL_RECORD(Vexa::TF3DSettings) settings)
//
// Under nvcc it is an ordinary by-value parameter, held in the card's parameter bank. In the
// stand-in the kernel reads the launch's own copy through a constant reference: a by-value
// record would be copied again for every thread (a kernel that indexes into it keeps the copy).
//
// The stand-in checks sharedBytes against the card's 48 KiB limit but offers no
// `extern __shared__` arrays: size shared tiles at compile time.
#pragma once

#if defined(__CUDACC__)

#define ONDRELLE_LAUNCH(kernel, grid, block, sharedBytes, stream, ...) \
    kernel<<<(grid), (block), (sharedBytes), (stream)>>>(__VA_ARGS__)
#define ONDRELLE_KERNEL_USES_BARRIER(kernel) static_assert(true, "")
#define ONDRELLE_KERNEL_RECORD(...) __VA_ARGS__
#define ONDRELLE_LAUNCH_IMAGE ONDRELLE_LAUNCH

#elif defined(ONDRELLE_GPU_STANDIN)

#include <cuda_standin/launcher.h>

#define ONDRELLE_LAUNCH(kernel, grid, block, sharedBytes, stream, ...)                                \
    ::ondrelle_standin::launch<kernel>(#kernel, (grid), (block), (sharedBytes),                       \
                                       (stream)__VA_OPT__(, ) __VA_ARGS__)
#define ONDRELLE_KERNEL_USES_BARRIER(kernel) \
    template <>                              \
    inline constexpr bool ::ondrelle_standin::kernelUsesBarrier<kernel> = true
#define ONDRELLE_KERNEL_RECORD(...) const __VA_ARGS__&
#define ONDRELLE_LAUNCH_IMAGE(kernel, grid, block, sharedBytes, stream, ...)                          \
    ::ondrelle_standin::launchImage<kernel>(#kernel, (grid), (block), (sharedBytes),                  \
                                            (stream)__VA_OPT__(, ) __VA_ARGS__)

#else
#error "Kernel launches compile with nvcc or against the CUDA runtime stand-in (link Ondrelle::CudaRuntime)"
#endif
