#pragma once
// How many smoothed 3D tables the process-wide smoothing cache holds. The cache keeps it up to
// date; instances read it for their GPU memory estimate from any thread.

#include <atomic>

namespace Vexa {

inline std::atomic<int>& smoothedTableCount()
{
    static std::atomic<int> count{0};
    return count;
}

} // namespace Vexa
