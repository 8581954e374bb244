// Execution-space and memory-space qualifiers as plain C++.
//
// Kernels and device functions are ordinary host functions here. __shared__ becomes a
// per-worker static: a worker runs one block at a time, so every thread of that block sees the
// same array, as on a card.
#pragma once

#define __global__
#define __device__
#define __host__
#define __constant__
#define __managed__
#define __forceinline__ inline __attribute__((always_inline))
#define __launch_bounds__(...)
#define __shared__ static thread_local
#define __align__(n) alignas(n)
#define __builtin_align__(n) alignas(n)
#define __device_builtin__

#define CUDART_VERSION 13000

// Hidden like everything else: the stand-in is a static library inside each binary that uses
// it, and a plug-in must never export (or have interposed) runtime names that a host's real
// CUDA runtime also defines.
#define ONDRELLE_STANDIN_API __attribute__((visibility("hidden")))
