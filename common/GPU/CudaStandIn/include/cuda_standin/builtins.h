// Built-in thread indices and the block barrier.
//
// The indices are per-worker variables that the launcher sets before it runs each thread of a
// block; inline variables so a kernel and the launcher instantiated beside it share one copy.
// Initial-exec TLS keeps each access a single %fs-relative move even inside a dlopen'ed plug-in
// (the general model calls __tls_get_addr on every access, that is, for every pixel). The price:
// the loader then puts the plug-in's whole thread-local block in its static TLS space, a few
// hundred bytes shared by every such library of the process, so thread-local data in code
// linked with the stand-in stays small (large tiles and per-worker state live on the heap).
#pragma once

#include "../vector_types.h"

#define ONDRELLE_STANDIN_INDEX_TLS __attribute__((tls_model("initial-exec")))
inline thread_local ONDRELLE_STANDIN_INDEX_TLS uint3 threadIdx{0, 0, 0};
inline thread_local ONDRELLE_STANDIN_INDEX_TLS uint3 blockIdx{0, 0, 0};
inline thread_local ONDRELLE_STANDIN_INDEX_TLS dim3 blockDim{1, 1, 1};
inline thread_local ONDRELLE_STANDIN_INDEX_TLS dim3 gridDim{1, 1, 1};
#undef ONDRELLE_STANDIN_INDEX_TLS
constexpr int warpSize = 32;

// Waits until every thread of the block has reached it. Only kernels declared with
// ONDRELLE_KERNEL_USES_BARRIER (see OndrelleLaunch.h) may call it; elsewhere the launch is
// abandoned and reported as a launch failure.
ONDRELLE_STANDIN_API void __syncthreads();

// Every call completes before it returns, so fences have nothing left to order.
__host__ __device__ inline void __threadfence() {}
__host__ __device__ inline void __threadfence_block() {}
