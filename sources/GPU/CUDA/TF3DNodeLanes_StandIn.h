#pragma once
// The vertex transformation T for several lattice nodes at once (sixteen with AVX-512, eight
// with AVX2), for the CUDA stand-in's Prep row path. Stand-in builds only.
//
// T itself (TF3DVertexTransformation.h) stays the reference and what the kernels run; the lane
// form (TF3DNodeLanes_StandIn.inc) is the same arithmetic written over vectors: each of T's
// per-colour branches becomes both sides computed and one picked per lane, the branches on the
// look itself stay branches, and every IEEE operation is the scalar code's, on the same
// operands, in the same order (the stand-in compiles without contraction), so each lane is T's
// value bit for bit. The C library's functions are called one lane at a time, and only for the
// lanes whose scalar path calls them. fminf and fmaxf follow the C library's rules down to the
// sign of a zero (a NaN argument gives the other one, a tie gives the first).

#if !defined(ONDRELLE_GPU_STANDIN)
#error "Host paths exist only in the CUDA stand-in build"
#endif

#include <cuda_runtime.h>

#include "../../Modules/TF3D/TF3DEnhance.h"
#include "../../Modules/TF3D/TF3DScalar.h"
#include "../../Modules/TF3D/TF3DSettings.h"

namespace Vexa::standin {

// Whether the lane form computes T for this look: the enhance stage, when it acts, is left to T.
inline bool nodeLanesHandle(const TF3DSettings& st)
{
    return !(tf3d::isSwitchedOn(st.enhanceEnabled) && tf3d::enhanceActs(st));
}

// Nodes 0 … n − 1 along x of lattice row (j, k) into out[0 … n − 1], through the lane form
// (nodeLanesHandle(settings) must hold). False, with nothing written, on a processor without
// AVX2: the caller then takes T one node at a time.
bool latticeNodeRowLanes(int j, int k, int n, const TF3DSettings& settings, float4* out);

// atan2f(y[i], x[i]) for i < count through the lane form's arctangent, or the library one pair
// at a time on a processor without AVX2: the library's own values either way.
void atan2fByLanes(const float* y, const float* x, float* out, int count);

} // namespace Vexa::standin
