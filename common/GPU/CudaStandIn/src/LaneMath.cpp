// The functions of lane_math.h, one thread at a time, four at a time (SSE), eight at a time
// (AVX2) and sixteen at a time (AVX-512, the last two for the launcher's clones). The vector forms forward to glibc's vector maths,
// opened at run time: a plug-in must not add a library to the ones it is linked against, and a
// C library without them still runs every lane.
// lane_math.h is not included: given its vector declarations, the compiler would make vector
// forms of the definitions below itself, lane by lane.
#include <dlfcn.h>
#include <immintrin.h>

#include <math.h>
#include <stdio.h>

// The vector types' alignment attributes do not matter where they are template arguments here
// (only as the types of registers passed by value).
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace {

using ScalarFunction = float (*)(float);

// One width of vector forms: Vector is the register type, Width its lanes, Isa the letter of
// the x86-64 vector ABI's names (_ZGV<Isa>N<Width>v_<name>).
template <class Vector>
using LaneFunction = Vector (*)(Vector);
template <class Vector>
using PairFunction = Vector (*)(Vector, Vector);
using ScalarPairFunction = float (*)(float, float);

template <class Vector>
struct VectorForms {
    LaneFunction<Vector> exp2f = nullptr;
    LaneFunction<Vector> log2f = nullptr;
    LaneFunction<Vector> expf = nullptr;
    LaneFunction<Vector> tanhf = nullptr;
    LaneFunction<Vector> exp10f = nullptr;
    LaneFunction<Vector> log10f = nullptr;
    LaneFunction<Vector> logf = nullptr;
    LaneFunction<Vector> sinf = nullptr;
    LaneFunction<Vector> cosf = nullptr;
    PairFunction<Vector> atan2f = nullptr;
};

void* vectorMaths()
{
    // Opened once and kept for the life of the process (never closed: the forms are in use).
    static void* const library = ::dlopen("libmvec.so.1", RTLD_NOW | RTLD_LOCAL);
    return library;
}

// `prefix` is the mangled name's start up to the lane count, as "_ZGVbN4".
template <class Vector>
VectorForms<Vector> findForms(const char* prefix)
{
    void* const library = vectorMaths();
    const auto find = [&](const char* name) {
        char symbol[32];
        ::snprintf(symbol, sizeof symbol, "%sv_%s", prefix, name);
        return library ? reinterpret_cast<LaneFunction<Vector>>(::dlsym(library, symbol)) : nullptr;
    };
    const auto findPair = [&](const char* name) {
        char symbol[32];
        ::snprintf(symbol, sizeof symbol, "%svv_%s", prefix, name);
        return library ? reinterpret_cast<PairFunction<Vector>>(::dlsym(library, symbol)) : nullptr;
    };
    VectorForms<Vector> f;
    f.exp2f = find("exp2f");
    f.log2f = find("log2f");
    f.expf = find("expf");
    f.tanhf = find("tanhf");
    f.exp10f = find("exp10f");
    f.log10f = find("log10f");
    f.logf = find("logf");
    f.sinf = find("sinf");
    f.cosf = find("cosf");
    f.atan2f = findPair("atan2f");
    return f;
}

const VectorForms<__m128>& fourLaneForms()
{
    static const VectorForms<__m128> forms = findForms<__m128>("_ZGVbN4");
    return forms;
}

__m128 fourLanes(__m128 x, LaneFunction<__m128> vector, ScalarFunction scalar)
{
    if (vector)
        return vector(x);
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, x);
    for (float& lane : lanes)
        lane = scalar(lane);
    return _mm_load_ps(lanes);
}

__m128 fourLanePairs(__m128 y, __m128 x, PairFunction<__m128> vector, ScalarPairFunction scalar)
{
    if (vector)
        return vector(y, x);
    alignas(16) float ys[4], xs[4];
    _mm_store_ps(ys, y);
    _mm_store_ps(xs, x);
    for (int i = 0; i < 4; ++i)
        ys[i] = scalar(ys[i], xs[i]);
    return _mm_load_ps(ys);
}

__attribute__((target("avx2"))) const VectorForms<__m256>& eightLaneForms()
{
    static const VectorForms<__m256> forms = findForms<__m256>("_ZGVdN8");
    return forms;
}

__attribute__((target("avx2"))) __m256 eightLanes(__m256 x, LaneFunction<__m256> vector, ScalarFunction scalar)
{
    if (vector)
        return vector(x);
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, x);
    for (float& lane : lanes)
        lane = scalar(lane);
    return _mm256_load_ps(lanes);
}

__attribute__((target("avx2"))) __m256 eightLanePairs(__m256 y, __m256 x, PairFunction<__m256> vector,
                                                      ScalarPairFunction scalar)
{
    if (vector)
        return vector(y, x);
    alignas(32) float ys[8], xs[8];
    _mm256_store_ps(ys, y);
    _mm256_store_ps(xs, x);
    for (int i = 0; i < 8; ++i)
        ys[i] = scalar(ys[i], xs[i]);
    return _mm256_load_ps(ys);
}

__attribute__((target("avx512f"))) const VectorForms<__m512>& sixteenLaneForms()
{
    static const VectorForms<__m512> forms = findForms<__m512>("_ZGVeN16");
    return forms;
}

__attribute__((target("avx512f"))) __m512 sixteenLanes(__m512 x, LaneFunction<__m512> vector, ScalarFunction scalar)
{
    if (vector)
        return vector(x);
    alignas(64) float lanes[16];
    _mm512_store_ps(lanes, x);
    for (float& lane : lanes)
        lane = scalar(lane);
    return _mm512_load_ps(lanes);
}

__attribute__((target("avx512f"))) __m512 sixteenLanePairs(__m512 y, __m512 x, PairFunction<__m512> vector,
                                                            ScalarPairFunction scalar)
{
    if (vector)
        return vector(y, x);
    alignas(64) float ys[16], xs[16];
    _mm512_store_ps(ys, y);
    _mm512_store_ps(xs, x);
    for (int i = 0; i < 16; ++i)
        ys[i] = scalar(ys[i], xs[i]);
    return _mm512_load_ps(ys);
}

} // namespace

extern "C" {

__attribute__((visibility("hidden"))) float ondrelle_standin_exp2f(float x);
__attribute__((visibility("hidden"))) float ondrelle_standin_log2f(float x);
__attribute__((visibility("hidden"))) float ondrelle_standin_expf(float x);
__attribute__((visibility("hidden"))) float ondrelle_standin_tanhf(float x);
__attribute__((visibility("hidden"))) float ondrelle_standin_exp10f(float x);
__attribute__((visibility("hidden"))) float ondrelle_standin_log10f(float x);
__attribute__((visibility("hidden"))) float ondrelle_standin_logf(float x);
__attribute__((visibility("hidden"))) float ondrelle_standin_sinf(float x);
__attribute__((visibility("hidden"))) float ondrelle_standin_cosf(float x);
__attribute__((visibility("hidden"))) float ondrelle_standin_atan2f(float y, float x);

float ondrelle_standin_exp2f(float x) { return ::exp2f(x); }
float ondrelle_standin_log2f(float x) { return ::log2f(x); }
float ondrelle_standin_expf(float x) { return ::expf(x); }
float ondrelle_standin_tanhf(float x) { return ::tanhf(x); }
float ondrelle_standin_exp10f(float x) { return ::exp10f(x); }
float ondrelle_standin_log10f(float x) { return ::log10f(x); }
float ondrelle_standin_logf(float x) { return ::logf(x); }
float ondrelle_standin_sinf(float x) { return ::sinf(x); }
float ondrelle_standin_cosf(float x) { return ::cosf(x); }
float ondrelle_standin_atan2f(float y, float x) { return ::atan2f(y, x); }

#if defined(__x86_64__) && defined(__GNUC__)
// The vector-ABI names the compiler calls for the declarations in lane_math.h.
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_exp2f(__m128 x)
{
    return fourLanes(x, fourLaneForms().exp2f, ::exp2f);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_log2f(__m128 x)
{
    return fourLanes(x, fourLaneForms().log2f, ::log2f);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_expf(__m128 x)
{
    return fourLanes(x, fourLaneForms().expf, ::expf);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_tanhf(__m128 x)
{
    return fourLanes(x, fourLaneForms().tanhf, ::tanhf);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_exp10f(__m128 x)
{
    return fourLanes(x, fourLaneForms().exp10f, ::exp10f);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_log10f(__m128 x)
{
    return fourLanes(x, fourLaneForms().log10f, ::log10f);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_logf(__m128 x)
{
    return fourLanes(x, fourLaneForms().logf, ::logf);
}
__attribute__((visibility("hidden"), target("avx2"))) __m256 _ZGVdN8v_ondrelle_standin_exp2f(__m256 x)
{
    return eightLanes(x, eightLaneForms().exp2f, ::exp2f);
}
__attribute__((visibility("hidden"), target("avx2"))) __m256 _ZGVdN8v_ondrelle_standin_log2f(__m256 x)
{
    return eightLanes(x, eightLaneForms().log2f, ::log2f);
}
__attribute__((visibility("hidden"), target("avx2"))) __m256 _ZGVdN8v_ondrelle_standin_expf(__m256 x)
{
    return eightLanes(x, eightLaneForms().expf, ::expf);
}
__attribute__((visibility("hidden"), target("avx2"))) __m256 _ZGVdN8v_ondrelle_standin_tanhf(__m256 x)
{
    return eightLanes(x, eightLaneForms().tanhf, ::tanhf);
}
__attribute__((visibility("hidden"), target("avx2"))) __m256 _ZGVdN8v_ondrelle_standin_exp10f(__m256 x)
{
    return eightLanes(x, eightLaneForms().exp10f, ::exp10f);
}
__attribute__((visibility("hidden"), target("avx2"))) __m256 _ZGVdN8v_ondrelle_standin_log10f(__m256 x)
{
    return eightLanes(x, eightLaneForms().log10f, ::log10f);
}
__attribute__((visibility("hidden"), target("avx2"))) __m256 _ZGVdN8v_ondrelle_standin_logf(__m256 x)
{
    return eightLanes(x, eightLaneForms().logf, ::logf);
}
__attribute__((visibility("hidden"), target("avx512f"))) __m512 _ZGVeN16v_ondrelle_standin_exp2f(__m512 x)
{
    return sixteenLanes(x, sixteenLaneForms().exp2f, ::exp2f);
}
__attribute__((visibility("hidden"), target("avx512f"))) __m512 _ZGVeN16v_ondrelle_standin_log2f(__m512 x)
{
    return sixteenLanes(x, sixteenLaneForms().log2f, ::log2f);
}
__attribute__((visibility("hidden"), target("avx512f"))) __m512 _ZGVeN16v_ondrelle_standin_expf(__m512 x)
{
    return sixteenLanes(x, sixteenLaneForms().expf, ::expf);
}
__attribute__((visibility("hidden"), target("avx512f"))) __m512 _ZGVeN16v_ondrelle_standin_tanhf(__m512 x)
{
    return sixteenLanes(x, sixteenLaneForms().tanhf, ::tanhf);
}
__attribute__((visibility("hidden"), target("avx512f"))) __m512 _ZGVeN16v_ondrelle_standin_exp10f(__m512 x)
{
    return sixteenLanes(x, sixteenLaneForms().exp10f, ::exp10f);
}
__attribute__((visibility("hidden"), target("avx512f"))) __m512 _ZGVeN16v_ondrelle_standin_log10f(__m512 x)
{
    return sixteenLanes(x, sixteenLaneForms().log10f, ::log10f);
}
__attribute__((visibility("hidden"), target("avx512f"))) __m512 _ZGVeN16v_ondrelle_standin_logf(__m512 x)
{
    return sixteenLanes(x, sixteenLaneForms().logf, ::logf);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_sinf(__m128 x)
{
    return fourLanes(x, fourLaneForms().sinf, ::sinf);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_cosf(__m128 x)
{
    return fourLanes(x, fourLaneForms().cosf, ::cosf);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4vv_ondrelle_standin_atan2f(__m128 y, __m128 x)
{
    return fourLanePairs(y, x, fourLaneForms().atan2f, ::atan2f);
}
__attribute__((visibility("hidden"), target("avx2"))) __m256 _ZGVdN8v_ondrelle_standin_sinf(__m256 x)
{
    return eightLanes(x, eightLaneForms().sinf, ::sinf);
}
__attribute__((visibility("hidden"), target("avx2"))) __m256 _ZGVdN8v_ondrelle_standin_cosf(__m256 x)
{
    return eightLanes(x, eightLaneForms().cosf, ::cosf);
}
__attribute__((visibility("hidden"), target("avx2"))) __m256 _ZGVdN8vv_ondrelle_standin_atan2f(__m256 y, __m256 x)
{
    return eightLanePairs(y, x, eightLaneForms().atan2f, ::atan2f);
}
__attribute__((visibility("hidden"), target("avx512f"))) __m512 _ZGVeN16v_ondrelle_standin_sinf(__m512 x)
{
    return sixteenLanes(x, sixteenLaneForms().sinf, ::sinf);
}
__attribute__((visibility("hidden"), target("avx512f"))) __m512 _ZGVeN16v_ondrelle_standin_cosf(__m512 x)
{
    return sixteenLanes(x, sixteenLaneForms().cosf, ::cosf);
}
__attribute__((visibility("hidden"), target("avx512f"))) __m512 _ZGVeN16vv_ondrelle_standin_atan2f(__m512 y, __m512 x)
{
    return sixteenLanePairs(y, x, sixteenLaneForms().atan2f, ::atan2f);
}
#endif
}
