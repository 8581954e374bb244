/*
 * Compiles the lane form twice, as eight-lane AVX2 and sixteen-lane AVX-512 code, and picks at run
 * time the widest form the processor supports.
 */
#include "TF3DNodeLanes_StandIn.h"

#include "../../Modules/TF3D/TF3DLattice.h"
#include "../../Modules/TF3D/TF3DVertexTransformation.h"

#include <cfloat>
#include <math.h>

#pragma GCC push_options
#pragma GCC target("avx2")
// These macros name this inclusion's namespace and lane count; undefining them afterwards lets the
// next inclusion set its own.
#define ONDRELLE_NODE_LANES_ISA avx2
#define ONDRELLE_NODE_LANES 8
#include "TF3DNodeLanes_StandIn.inc"
#undef ONDRELLE_NODE_LANES
#undef ONDRELLE_NODE_LANES_ISA
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f")
#define ONDRELLE_NODE_LANES_ISA avx512f
#define ONDRELLE_NODE_LANES 16
#include "TF3DNodeLanes_StandIn.inc"
#undef ONDRELLE_NODE_LANES
#undef ONDRELLE_NODE_LANES_ISA
#pragma GCC pop_options

namespace Vexa::standin {

namespace {

// The lane count of the widest form this processor runs, 0 for none.
int laneWidth()
{
    // Checked once per process; AVX-512 is preferred when both are present.
    static const int width = __builtin_cpu_supports("avx512f") ? 16 : (__builtin_cpu_supports("avx2") ? 8 : 0);
    return width;
}

} // namespace

bool latticeNodeRowLanes(int j, int k, int n, const TF3DSettings& settings, float4* out)
{
    switch (laneWidth()) {
    case 16: nodelanes::avx512f::latticeNodeRow(j, k, n, settings, out); return true;
    case 8: nodelanes::avx2::latticeNodeRow(j, k, n, settings, out); return true;
    // Without AVX2, false tells the caller to take T node by node.
    default: return false;
    }
}

void atan2fByLanes(const float* y, const float* x, float* out, int count)
{
    switch (laneWidth()) {
    case 16: nodelanes::avx512f::atan2fOver(y, x, out, count); break;
    case 8: nodelanes::avx2::atan2fOver(y, x, out, count); break;
    // Without AVX2, the library's atan2f is used one pair at a time.
    default:
        for (int i = 0; i < count; ++i)
            out[i] = ::atan2f(y[i], x[i]);
    }
}

} // namespace Vexa::standin
