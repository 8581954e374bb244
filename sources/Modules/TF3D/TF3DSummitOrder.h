#pragma once
// Most per-summit loops walk the summits in the order red, green, blue, yellow, cyan, magenta,
// which differs from their order in the settings block.

#include <cstddef>
#include <utility>

#include <cuda_runtime.h>

#include "TF3DSettings.h"

namespace Vexa::tf3d {

// The i-th summit (0..5) of the loop order red, green, blue, yellow, cyan, magenta.
__host__ __device__ __forceinline__ int summitInLoopOrder(int i)
{
    switch (i) {
    case 0: return kSummitRed;
    case 1: return kSummitGreen;
    case 2: return kSummitBlue;
    case 3: return kSummitYellow;
    case 4: return kSummitCyan;
    default: return kSummitMagenta;
    }
}

// f(summit) for each summit in that order, each call with a constant summit: a loop written
// out, which compilers keep inside a kernel's loop over pixels instead of nesting a loop there.
template <class F, std::size_t... I>
__host__ __device__ __forceinline__ void forEachSummitInLoopOrder(F f, std::index_sequence<I...>)
{
    (f(summitInLoopOrder(static_cast<int>(I))), ...);
}

template <class F>
__host__ __device__ __forceinline__ void forEachSummitInLoopOrder(F f)
{
    forEachSummitInLoopOrder(f, std::make_index_sequence<kSummitCount>());
}

// The same order walked backwards: magenta, cyan, yellow, blue, green, red.
__host__ __device__ __forceinline__ int summitInReverseLoopOrder(int i)
{
    return summitInLoopOrder(kSummitCount - 1 - i);
}

} // namespace Vexa::tf3d
