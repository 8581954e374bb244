#include "TF3DNodeLanes_StandIn.h"

#include "../../Modules/TF3D/TF3DLattice.h"
#include "../../Modules/TF3D/TF3DVertexTransformation.h"

#include <cfloat>
#include <math.h>

#pragma GCC push_options
#pragma GCC target("avx2")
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

bool latticeNodeRowLanes(int j, int k, int n, const TF3DSettings& settings, float4* out)
{
    static const int width = __builtin_cpu_supports("avx512f") ? 16 : (__builtin_cpu_supports("avx2") ? 8 : 0);
    switch (width) {
    case 16: nodelanes::avx512f::latticeNodeRow(j, k, n, settings, out); return true;
    case 8: nodelanes::avx2::latticeNodeRow(j, k, n, settings, out); return true;
    default: return false;
    }
}

} // namespace Vexa::standin
