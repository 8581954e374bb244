// The functions of lane_math.h, one thread at a time, four at a time (SSE), eight at a time
// (AVX2) and sixteen at a time (AVX-512; the last two for the launcher's clones). The vector
// forms forward to glibc's vector maths, opened at run time: a plug-in must not add a library to
// the ones it is linked against, and a C library without them still runs every lane.
// lane_math.h is not included: given its vector declarations, the compiler would make vector
// forms of the definitions below itself, lane by lane.
#include <dlfcn.h>
#include <immintrin.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

// The vector types' alignment attributes do not matter where they are template arguments here
// (only as the types of registers passed by value), and the templates that take them by value
// are always inlined into functions compiled for their instruction set, so no call between
// differently compiled code passes them.
#pragma GCC diagnostic ignored "-Wignored-attributes"
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

using ScalarFunction = float (*)(float);
using ScalarPairFunction = float (*)(float, float);
template <class Vector>
using LaneFunction = Vector (*)(Vector);
template <class Vector>
using PairFunction = Vector (*)(Vector, Vector);

// The vector forms of one width found in the C library's vector maths, or null.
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

// `prefix` is the vector-ABI name's start up to the lane count, as "_ZGVbN4".
template <class Vector>
VectorForms<Vector> findForms(const char* prefix)
{
    void* const library = vectorMaths();
    const auto find = [&](const char* arguments, const char* name) -> void* {
        char symbol[32];
        ::snprintf(symbol, sizeof symbol, "%s%s_%s", prefix, arguments, name);
        return library ? ::dlsym(library, symbol) : nullptr;
    };
    const auto one = [&](const char* name) { return reinterpret_cast<LaneFunction<Vector>>(find("v", name)); };
    VectorForms<Vector> f;
    f.exp2f = one("exp2f");
    f.log2f = one("log2f");
    f.expf = one("expf");
    f.tanhf = one("tanhf");
    f.exp10f = one("exp10f");
    f.log10f = one("log10f");
    f.logf = one("logf");
    f.sinf = one("sinf");
    f.cosf = one("cosf");
    f.atan2f = reinterpret_cast<PairFunction<Vector>>(find("vv", "atan2f"));
    return f;
}

template <class Vector>
const VectorForms<Vector>& formsOf(const char* prefix)
{
    static const VectorForms<Vector> forms = findForms<Vector>(prefix);
    return forms;
}

const VectorForms<__m128>& fourLaneForms() { return formsOf<__m128>("_ZGVbN4"); }
const VectorForms<__m256>& eightLaneForms() { return formsOf<__m256>("_ZGVdN8"); }
const VectorForms<__m512>& sixteenLaneForms() { return formsOf<__m512>("_ZGVeN16"); }

// The vector form, or each lane through the C library's function where it is missing. Always
// inlined into the vector-ABI functions below, each compiled for its own instruction set.
template <class Vector>
__attribute__((always_inline)) inline Vector lanes(Vector x, LaneFunction<Vector> vector, ScalarFunction scalar)
{
    if (vector)
        return vector(x);
    float each[sizeof(Vector) / sizeof(float)];
    ::memcpy(each, &x, sizeof x);
    for (float& lane : each)
        lane = scalar(lane);
    ::memcpy(&x, each, sizeof x);
    return x;
}

template <class Vector>
__attribute__((always_inline)) inline Vector lanePairs(Vector y, Vector x, PairFunction<Vector> vector,
                                                       ScalarPairFunction scalar)
{
    if (vector)
        return vector(y, x);
    constexpr int kLanes = sizeof(Vector) / sizeof(float);
    float ys[kLanes], xs[kLanes];
    ::memcpy(ys, &y, sizeof y);
    ::memcpy(xs, &x, sizeof x);
    for (int i = 0; i < kLanes; ++i)
        ys[i] = scalar(ys[i], xs[i]);
    ::memcpy(&y, ys, sizeof y);
    return y;
}

} // namespace

extern "C" {

#define ONDRELLE_HIDDEN __attribute__((visibility("hidden")))

// One thread at a time: the C library.
#define ONDRELLE_SCALAR_FORM(name)                                                                                    \
    ONDRELLE_HIDDEN float ondrelle_standin_##name(float x);                                                          \
    float ondrelle_standin_##name(float x) { return ::name(x); }
ONDRELLE_SCALAR_FORM(exp2f)
ONDRELLE_SCALAR_FORM(log2f)
ONDRELLE_SCALAR_FORM(expf)
ONDRELLE_SCALAR_FORM(tanhf)
ONDRELLE_SCALAR_FORM(exp10f)
ONDRELLE_SCALAR_FORM(log10f)
ONDRELLE_SCALAR_FORM(logf)
ONDRELLE_SCALAR_FORM(sinf)
ONDRELLE_SCALAR_FORM(cosf)
ONDRELLE_HIDDEN float ondrelle_standin_atan2f(float y, float x);
float ondrelle_standin_atan2f(float y, float x) { return ::atan2f(y, x); }

#if defined(__x86_64__) && defined(__GNUC__)
// The vector-ABI names the compiler calls for the declarations in lane_math.h, in the three
// widths.
#define ONDRELLE_VECTOR_FORMS(name)                                                                                   \
    ONDRELLE_HIDDEN __m128 _ZGVbN4v_ondrelle_standin_##name(__m128 x)                                                \
    {                                                                                                                \
        return lanes(x, fourLaneForms().name, ::name);                                                               \
    }                                                                                                                \
    ONDRELLE_HIDDEN __attribute__((target("avx2"))) __m256 _ZGVdN8v_ondrelle_standin_##name(__m256 x)                \
    {                                                                                                                \
        return lanes(x, eightLaneForms().name, ::name);                                                              \
    }                                                                                                                \
    ONDRELLE_HIDDEN __attribute__((target("avx512f"))) __m512 _ZGVeN16v_ondrelle_standin_##name(__m512 x)            \
    {                                                                                                                \
        return lanes(x, sixteenLaneForms().name, ::name);                                                            \
    }
ONDRELLE_VECTOR_FORMS(exp2f)
ONDRELLE_VECTOR_FORMS(log2f)
ONDRELLE_VECTOR_FORMS(expf)
ONDRELLE_VECTOR_FORMS(tanhf)
ONDRELLE_VECTOR_FORMS(exp10f)
ONDRELLE_VECTOR_FORMS(log10f)
ONDRELLE_VECTOR_FORMS(logf)
ONDRELLE_VECTOR_FORMS(sinf)
ONDRELLE_VECTOR_FORMS(cosf)

ONDRELLE_HIDDEN __m128 _ZGVbN4vv_ondrelle_standin_atan2f(__m128 y, __m128 x)
{
    return lanePairs(y, x, fourLaneForms().atan2f, ::atan2f);
}
ONDRELLE_HIDDEN __attribute__((target("avx2"))) __m256 _ZGVdN8vv_ondrelle_standin_atan2f(__m256 y, __m256 x)
{
    return lanePairs(y, x, eightLaneForms().atan2f, ::atan2f);
}
ONDRELLE_HIDDEN __attribute__((target("avx512f"))) __m512 _ZGVeN16vv_ondrelle_standin_atan2f(__m512 y, __m512 x)
{
    return lanePairs(y, x, sixteenLaneForms().atan2f, ::atan2f);
}
#endif
}
