#pragma once
// Small colour-maths helpers shared by the look modules, their kernels, the overlays and the tests.
// Everything is single precision; powers use the exp2/log2 form so that host, stand-in and GPU
// builds follow the same arithmetic path.

#include <cuda_runtime.h>
// Host compilers get the single-precision C functions from here; nvcc declares them itself.
#include <math.h>

namespace Vexa {

// Row-major 3x3 matrix acting on column vectors.
struct Mat3 {
    float3 r0, r1, r2;
};

__host__ __device__ __forceinline__ Mat3 makeMat3(float m00, float m01, float m02,
                                                  float m10, float m11, float m12,
                                                  float m20, float m21, float m22)
{
    return Mat3{make_float3(m00, m01, m02), make_float3(m10, m11, m12), make_float3(m20, m21, m22)};
}

__host__ __device__ __forceinline__ float3 mul(const Mat3& m, float3 v)
{
    return make_float3(m.r0.x * v.x + m.r0.y * v.y + m.r0.z * v.z,
                       m.r1.x * v.x + m.r1.y * v.y + m.r1.z * v.z,
                       m.r2.x * v.x + m.r2.y * v.y + m.r2.z * v.z);
}

// Transcendentals: the card's fast approximations (about 1e-5 relative) in device code, the
// precise library functions in host code, where the fast forms do not exist. On the CUDA
// stand-in, where kernels are host code, the ones with a lane form (lane_math.h) use it: the
// library function for one thread, glibc's vector maths when a kernel's loop runs four threads
// at once, within the card's error bounds for these functions.
#if defined(__CUDA_ARCH__)
#define VEXA_CARD_STANDIN_HOST(card, standin, host) card
#elif defined(ONDRELLE_GPU_STANDIN)
#define VEXA_CARD_STANDIN_HOST(card, standin, host) standin
#else
#define VEXA_CARD_STANDIN_HOST(card, standin, host) host
#endif
__host__ __device__ __forceinline__ float fastLog2(float x) { return VEXA_CARD_STANDIN_HOST(__log2f, ondrelle_standin_log2f, log2f)(x); }
__host__ __device__ __forceinline__ float fastLog10(float x) { return VEXA_CARD_STANDIN_HOST(__log10f, ondrelle_standin_log10f, log10f)(x); }
__host__ __device__ __forceinline__ float fastLog(float x) { return VEXA_CARD_STANDIN_HOST(__logf, ondrelle_standin_logf, logf)(x); }
__host__ __device__ __forceinline__ float fastExp(float x) { return VEXA_CARD_STANDIN_HOST(__expf, ondrelle_standin_expf, expf)(x); }
__host__ __device__ __forceinline__ float fastExp10(float x) { return VEXA_CARD_STANDIN_HOST(__exp10f, ondrelle_standin_exp10f, exp10f)(x); }
// exp2f and tanhf: the precise functions everywhere, with their lane forms on the stand-in.
__host__ __device__ __forceinline__ float exp2Lanes(float x) { return VEXA_CARD_STANDIN_HOST(exp2f, ondrelle_standin_exp2f, exp2f)(x); }
__host__ __device__ __forceinline__ float tanhLanes(float x) { return VEXA_CARD_STANDIN_HOST(tanhf, ondrelle_standin_tanhf, tanhf)(x); }
// sinf, cosf and atan2f likewise.
__host__ __device__ __forceinline__ float sinLanes(float x) { return VEXA_CARD_STANDIN_HOST(sinf, ondrelle_standin_sinf, sinf)(x); }
__host__ __device__ __forceinline__ float cosLanes(float x) { return VEXA_CARD_STANDIN_HOST(cosf, ondrelle_standin_cosf, cosf)(x); }
__host__ __device__ __forceinline__ float atan2Lanes(float y, float x) { return VEXA_CARD_STANDIN_HOST(atan2f, ondrelle_standin_atan2f, atan2f)(y, x); }
#undef VEXA_CARD_STANDIN_HOST

// fmaxf and fminf: the larger (smaller) of two numbers, a NaN ignored when the other is a
// number. The card's instructions on a card; comparisons in host code, which compilers
// otherwise leave as library calls (and cannot vectorise).
__host__ __device__ __forceinline__ float maxNumber(float a, float b)
{
#if defined(__CUDA_ARCH__)
    return fmaxf(a, b);
#else
    return (a > b || b != b) ? a : b;
#endif
}
__host__ __device__ __forceinline__ float minNumber(float a, float b)
{
#if defined(__CUDA_ARCH__)
    return fminf(a, b);
#else
    return (a < b || b != b) ? a : b;
#endif
}

// The largest component, NaN components ignored as fmaxf ignores them. The inner pair first:
// the outer comparison then tests a plain component for NaN, which vectorisers can follow.
__host__ __device__ __forceinline__ float largestComponent(float3 v)
{
    return maxNumber(maxNumber(v.x, v.y), v.z);
}

// x^e for x > 0, in the exp2/log2 form the GPU evaluates with its fast units.
__host__ __device__ __forceinline__ float powPositive(float x, float e)
{
    return exp2Lanes(e * fastLog2(x));
}

// Signed power: sign(x)*|x|^e, with spow(0, e) = 0 even for negative exponents. The power of
// a zero is taken of 1 and then dropped: the vector forms of log2f take a slow path for zeros.
__host__ __device__ __forceinline__ float spow(float x, float e)
{
    const float magnitude = x == 0.0f ? 1.0f : fabsf(x);
    const float power = copysignf(powPositive(magnitude, e), x);
    return x == 0.0f ? 0.0f : power;
}

// Four values through one function. `f` computes every value it may select rather than
// branching: the CUDA stand-in runs image kernels vectorised across pixels, with the vector
// forms of the maths (lane_math.h), and the loop here is unrolled into that vector loop.
#if defined(ONDRELLE_GPU_STANDIN) && !defined(__CUDA_ARCH__)
#define VEXA_LANE_LOOP _Pragma("GCC unroll 4")
#else
#define VEXA_LANE_LOOP
#endif
template <class F>
__host__ __device__ __forceinline__ float4 mapLanes(float4 v, F f)
{
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    VEXA_LANE_LOOP
    for (int i = 0; i < 4; ++i)
        out[i] = f(in[i]);
    return make_float4(out[0], out[1], out[2], out[3]);
}
#undef VEXA_LANE_LOOP

// The three channels of a value through one function, as lanes.
template <class F>
__host__ __device__ __forceinline__ float3 eachChannel(float3 v, F f)
{
    const float4 lanes = mapLanes(make_float4(v.x, v.y, v.z, v.z), f);
    return make_float3(lanes.x, lanes.y, lanes.z);
}

// Callers clamp to [0, 1] first; the curve is only meaningful there.
__host__ __device__ __forceinline__ float smoothstep(float x)
{
    return x * x * (3.0f - 2.0f * x);
}

// fminf(fmaxf(x, lo), hi) for bounds that are not NaN, down to the sign of a zero: a NaN x
// gives lo, and a tie gives the bound. Written with comparisons because host compilers call
// the library for fminf and fmaxf, which costs more than the whole clamp.
__host__ __device__ __forceinline__ float clampf(float x, float lo, float hi)
{
    const float low = x > lo ? x : lo;
    return low < hi ? low : hi;
}

// fminf(x, bound) for a bound that is not NaN, with a comparison: a NaN x gives the bound.
__host__ __device__ __forceinline__ float minBound(float x, float bound)
{
    return x < bound ? x : bound;
}

__host__ __device__ __forceinline__ float lerpf(float from, float to, float w)
{
    return from + w * (to - from);
}

// a where `pickA`, b otherwise, one component at a time (no branch, no choice of a whole
// object in memory, so vectorisers keep the components in registers).
__host__ __device__ __forceinline__ float3 select3(bool pickA, float3 a, float3 b)
{
    return make_float3(pickA ? a.x : b.x, pickA ? a.y : b.y, pickA ? a.z : b.z);
}

__host__ __device__ __forceinline__ float3 lerp3(float3 from, float3 to, float w)
{
    return make_float3(lerpf(from.x, to.x, w), lerpf(from.y, to.y, w), lerpf(from.z, to.z, w));
}

// fmaxf(c, 0) per component, NaN clamping to 0 as well; written with comparisons, which host
// compilers do not turn into library calls.
__host__ __device__ __forceinline__ float3 clampNegativeToZero(float3 v)
{
    return make_float3(v.x > 0.0f ? v.x : 0.0f, v.y > 0.0f ? v.y : 0.0f, v.z > 0.0f ? v.z : 0.0f);
}

// A blend of up to 2 is one full application followed by a second one on its own result.
struct BlendAboveOne {
    float first;
    float second;
};

__host__ __device__ __forceinline__ BlendAboveOne splitBlendAboveOne(float beta)
{
    const float first = clampf(beta, 0.0f, 1.0f);
    return BlendAboveOne{first, clampf(beta - first, 0.0f, 1.0f)};
}

// How many passes a blend makes: one up to 1, two above.
__host__ __device__ __forceinline__ int blendPassCount(float beta)
{
    return splitBlendAboveOne(beta).second > 0.0f ? 2 : 1;
}

// pass(value, weight) -> value; the second application sees the first one's result. Kernels
// instantiated per pass count (blendPassCount of their blend) call this form, with no test left
// per pixel.
template <int Passes, class Pass>
__host__ __device__ __forceinline__ float3 applyBlendPasses(float beta, float3 value, Pass pass)
{
    static_assert(Passes == 1 || Passes == 2, "a blend makes one or two passes");
    const BlendAboveOne split = splitBlendAboveOne(beta);
    value = pass(value, split.first);
    if constexpr (Passes == 2)
        value = pass(value, split.second);
    return value;
}

template <class Pass>
__host__ __device__ __forceinline__ float3 applyBlendAboveOne(float beta, float3 value, Pass pass)
{
    return blendPassCount(beta) == 2 ? applyBlendPasses<2>(beta, value, pass) : applyBlendPasses<1>(beta, value, pass);
}

// Luminance weights of the ACES AP1 primaries (second row of AP1_2_XYZ_MAT) and of Rec. 709.
constexpr float kLumaAcesAp1R = 0.272228718f;
constexpr float kLumaAcesAp1G = 0.674081743f;
constexpr float kLumaAcesAp1B = 0.0536895171f;
constexpr float kLuma709R = 0.2126f;
constexpr float kLuma709G = 0.7152f;
constexpr float kLuma709B = 0.0722f;

__host__ __device__ __forceinline__ float lumaAcesAp1(float3 v)
{
    return kLumaAcesAp1R * v.x + kLumaAcesAp1G * v.y + kLumaAcesAp1B * v.z;
}

__host__ __device__ __forceinline__ float luma709(float3 v)
{
    return kLuma709R * v.x + kLuma709G * v.y + kLuma709B * v.z;
}

} // namespace Vexa
