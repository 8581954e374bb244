// Single-precision functions that a kernel's loop over threads may evaluate several threads at
// a time. Each is declared with vector forms (x86-64 vector ABI: _ZGVbN4v_<name> in SSE
// registers, _ZGVdN8v_ in AVX2's, _ZGVeN16v_ in AVX-512's; vv for two arguments), so a loop
// under `#pragma omp simd` whose body is free of branches calls a vector form once per four,
// eight or sixteen threads. One thread at a time they are the C library's functions.
//
// The vector forms are glibc's vector maths (libmvec), found when first used; where it is
// missing each lane is the C library's function. Measured worst errors of glibc 2.36's forms
// against the exact value: exp2f 1.1 ulp, tanhf 1.1 ulp, exp10f 1.8 ulp, log10f 2.2 ulp,
// log2f 2.4 ulp, expf 2.8 ulp, logf 3.9 ulp (near 1, where the card bounds the absolute error),
// all inside the card's bounds for the functions the kernels call (exp2f and tanhf 2 ulp; the
// fast __log2f, __expf, __exp10f, __log10f and __logf that the stand-in maps here allow more).
// NaN and infinities come out as the C library gives them.
#pragma once

#include "qualifiers.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define ONDRELLE_STANDIN_LANE_FORM __attribute__((simd("notinbranch"), const, nothrow, visibility("hidden")))
#else
#define ONDRELLE_STANDIN_LANE_FORM __attribute__((const, nothrow, visibility("hidden")))
#endif

extern "C" {
ONDRELLE_STANDIN_LANE_FORM float ondrelle_standin_exp2f(float x);
ONDRELLE_STANDIN_LANE_FORM float ondrelle_standin_log2f(float x);
ONDRELLE_STANDIN_LANE_FORM float ondrelle_standin_expf(float x);
ONDRELLE_STANDIN_LANE_FORM float ondrelle_standin_tanhf(float x);
ONDRELLE_STANDIN_LANE_FORM float ondrelle_standin_exp10f(float x);
ONDRELLE_STANDIN_LANE_FORM float ondrelle_standin_log10f(float x);
ONDRELLE_STANDIN_LANE_FORM float ondrelle_standin_logf(float x);
ONDRELLE_STANDIN_LANE_FORM float ondrelle_standin_sinf(float x);
ONDRELLE_STANDIN_LANE_FORM float ondrelle_standin_cosf(float x);
ONDRELLE_STANDIN_LANE_FORM float ondrelle_standin_atan2f(float y, float x);
}

#undef ONDRELLE_STANDIN_LANE_FORM
