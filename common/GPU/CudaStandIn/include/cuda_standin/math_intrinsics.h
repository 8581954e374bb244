// Device maths intrinsics. The fast-approximation forms (__expf, __powf, ...) return the
// precise results here: the kernels' reference tests then compare against exact maths, and a
// card's approximation error is budgeted in each test's threshold.
#pragma once

#include <math.h> // the global isnan, isinf and isfinite that kernels call unqualified

#include <cmath>
#include <cstdint>
#include <cstring>

#include "lane_math.h"
#include "qualifiers.h"

// Each fast form forwards to the C library's precise function, so a kernel calling __expf gets the
// same value here as one calling expf.
__host__ __device__ __forceinline__ float __expf(float x) { return ::expf(x); }
__host__ __device__ __forceinline__ float __exp10f(float x) { return ::exp10f(x); }
__host__ __device__ __forceinline__ float __logf(float x) { return ::logf(x); }
__host__ __device__ __forceinline__ float __log2f(float x) { return ::log2f(x); }
__host__ __device__ __forceinline__ float __log10f(float x) { return ::log10f(x); }
__host__ __device__ __forceinline__ float __powf(float x, float y) { return ::powf(x, y); }
__host__ __device__ __forceinline__ float __sinf(float x) { return ::sinf(x); }
__host__ __device__ __forceinline__ float __cosf(float x) { return ::cosf(x); }
__host__ __device__ __forceinline__ float __tanf(float x) { return ::tanf(x); }
__host__ __device__ __forceinline__ void __sincosf(float x, float* s, float* c) { ::sincosf(x, s, c); }
// The _rn forms rely on the host's default round-to-nearest mode, which plain float operators use
// as long as the rounding mode is left unchanged.
__host__ __device__ __forceinline__ float __fdividef(float x, float y) { return x / y; }
__host__ __device__ __forceinline__ float __frcp_rn(float x) { return 1.0f / x; }
__host__ __device__ __forceinline__ float __fsqrt_rn(float x) { return ::sqrtf(x); }
__host__ __device__ __forceinline__ float __fadd_rn(float x, float y) { return x + y; }
__host__ __device__ __forceinline__ float __fmul_rn(float x, float y) { return x * y; }
__host__ __device__ __forceinline__ float __fdiv_rn(float x, float y) { return x / y; }
__host__ __device__ __forceinline__ float __fmaf_rn(float x, float y, float z) { return ::fmaf(x, y, z); }

// Clamps to [0, 1]; NaN gives 0, as on the card.
__host__ __device__ __forceinline__ float __saturatef(float x)
{
    // Trace: 1.5 gives 1, 0.3 gives 0.3, and -2 gives 0; for NaN both comparisons are false, so
    // the result is 0.
    return x >= 1.0f ? 1.0f : (x > 0.0f ? x : 0.0f);
}

// Computed as a division by sqrtf, so an input of 0 gives +inf and a negative input gives NaN.
__host__ __device__ __forceinline__ float __frsqrt_rn(float x) { return 1.0f / ::sqrtf(x); }
__host__ __device__ __forceinline__ float rsqrtf(float x) { return 1.0f / ::sqrtf(x); }
// The squares are summed directly in float before the root is taken.
__host__ __device__ __forceinline__ float norm3df(float a, float b, float c) { return ::sqrtf(a * a + b * b + c * c); }
__host__ __device__ __forceinline__ float rnorm3df(float a, float b, float c) { return 1.0f / norm3df(a, b, c); }
__host__ __device__ __forceinline__ float rhypotf(float a, float b) { return 1.0f / ::hypotf(a, b); }
// π is first rounded to float, then the product is passed to sinf or cosf.
__host__ __device__ __forceinline__ float sinpif(float x) { return ::sinf(static_cast<float>(M_PI) * x); }
__host__ __device__ __forceinline__ float cospif(float x) { return ::cosf(static_cast<float>(M_PI) * x); }

// Read-only cached loads are plain loads here.
template <class T>
__host__ __device__ __forceinline__ T __ldg(const T* address)
{
    return *address;
}
__host__ __device__ __forceinline__ double rsqrt(double x) { return 1.0 / ::sqrt(x); }
__host__ __device__ __forceinline__ float rcbrtf(float x) { return 1.0f / ::cbrtf(x); }

// These bit casts use memcpy, which C++ defines for any trivially copyable type, unlike a pointer
// cast between unrelated types; for example, __float_as_uint(1.0f) gives 0x3F800000.
__host__ __device__ __forceinline__ int __float_as_int(float x)
{
    int i;
    std::memcpy(&i, &x, sizeof i);
    return i;
}
__host__ __device__ __forceinline__ unsigned int __float_as_uint(float x)
{
    unsigned int i;
    std::memcpy(&i, &x, sizeof i);
    return i;
}
__host__ __device__ __forceinline__ float __int_as_float(int i)
{
    float x;
    std::memcpy(&x, &i, sizeof x);
    return x;
}
__host__ __device__ __forceinline__ float __uint_as_float(unsigned int i)
{
    float x;
    std::memcpy(&x, &i, sizeof x);
    return x;
}

__host__ __device__ __forceinline__ int __float2int_rn(float x) { return static_cast<int>(::nearbyintf(x)); }
__host__ __device__ __forceinline__ int __float2int_rz(float x) { return static_cast<int>(x); }
__host__ __device__ __forceinline__ int __float2int_rd(float x) { return static_cast<int>(::floorf(x)); }
__host__ __device__ __forceinline__ int __float2int_ru(float x) { return static_cast<int>(::ceilf(x)); }
__host__ __device__ __forceinline__ unsigned int __float2uint_rn(float x) { return static_cast<unsigned int>(::nearbyintf(x)); }

__host__ __device__ __forceinline__ int __popc(unsigned int x) { return __builtin_popcount(x); }
// __builtin_clz is undefined for 0, so 0 is caught first and gives 32; __clz(1) gives 31.
__host__ __device__ __forceinline__ int __clz(int x) { return x == 0 ? 32 : __builtin_clz(static_cast<unsigned int>(x)); }
// Bits are counted from 1 and an input of 0 gives 0, so __ffs(8) gives 4.
__host__ __device__ __forceinline__ int __ffs(int x) { return __builtin_ffs(x); }

// CUDA offers min and max overloads in the global namespace for every arithmetic type.
#define ONDRELLE_STANDIN_MIN_MAX(T)                                                     \
    __host__ __device__ __forceinline__ T min(T a, T b) { return a < b ? a : b; }       \
    __host__ __device__ __forceinline__ T max(T a, T b) { return a > b ? a : b; }
// Each integer type gets both min and max from one line; these are ordinary overloads, so a call
// with mixed argument types must convert to one of them.
ONDRELLE_STANDIN_MIN_MAX(int)
ONDRELLE_STANDIN_MIN_MAX(unsigned int)
ONDRELLE_STANDIN_MIN_MAX(long long)
ONDRELLE_STANDIN_MIN_MAX(unsigned long long)
#undef ONDRELLE_STANDIN_MIN_MAX
__host__ __device__ __forceinline__ float min(float a, float b) { return ::fminf(a, b); }
__host__ __device__ __forceinline__ float max(float a, float b) { return ::fmaxf(a, b); }
// The double overloads treat NaN the same way, through fmin and fmax.
__host__ __device__ __forceinline__ double min(double a, double b) { return ::fmin(a, b); }
__host__ __device__ __forceinline__ double max(double a, double b) { return ::fmax(a, b); }
