// The functions of lane_math.h, one thread at a time, four at a time (SSE), eight at a time
// (AVX2) and sixteen at a time (AVX-512; the last two for the launcher's clones). The vector
// forms forward to glibc's vector maths, opened at run time: a plug-in must not add a library to
// the ones it is linked against, and a C library without them still runs every lane.
// lane_math.h is not included: given its vector declarations, the compiler would make vector
// forms of the definitions below itself, lane by lane.
#include <dlfcn.h>
#include <immintrin.h>

#include <math.h>
#include <string.h>

#include <atomic>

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

void* vectorMaths()
{
    // Opened once and kept for the life of the process (never closed: the forms are in use).
    static void* const library = ::dlopen("libmvec.so.1", RTLD_NOW | RTLD_LOCAL);
    return library;
}

// The C library's vector form named `symbol` (as "_ZGVeN16v_expf"), or null.
void* vectorForm(const char* symbol)
{
    void* const library = vectorMaths();
    return library ? ::dlsym(library, symbol) : nullptr;
}

// Each lane through the C library's function, where the vector form is missing. Always inlined
// into functions compiled for the vector's instruction set.
template <class Vector>
__attribute__((always_inline)) inline Vector eachLane(Vector x, ScalarFunction scalar)
{
    float each[sizeof(Vector) / sizeof(float)];
    ::memcpy(each, &x, sizeof x);
    for (float& lane : each)
        lane = scalar(lane);
    ::memcpy(&x, each, sizeof x);
    return x;
}

template <class Vector>
__attribute__((always_inline)) inline Vector eachLanePair(Vector y, Vector x, ScalarPairFunction scalar)
{
    constexpr int kLanes = sizeof(Vector) / sizeof(float);
    float ys[kLanes], xs[kLanes];
    ::memcpy(ys, &y, sizeof y);
    ::memcpy(xs, &x, sizeof x);
    for (int i = 0; i < kLanes; ++i)
        ys[i] = scalar(ys[i], xs[i]);
    ::memcpy(&y, ys, sizeof y);
    return y;
}

// The function a vector-ABI name forwards to, looked up by its first call: the vector form, or
// the lane-by-lane fallback. Until then it points at that first call's resolver, so the pointer
// is never null and every later call is one load and one jump. Threads racing through the
// resolver store the same value.
template <class Function>
Function resolvedForm(std::atomic<Function>& slot, const char* symbol, Function fallback)
{
    Function form = reinterpret_cast<Function>(vectorForm(symbol));
    if (!form)
        form = fallback;
    slot.store(form, std::memory_order_relaxed);
    return form;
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
}

// One vector-ABI name in one width: the function the compiler calls for the declarations in
// lane_math.h, its slot, the resolver that fills the slot and the lane-by-lane fallback.
// `symbol` is the C library's name of the form, as "_ZGVeN16v_expf".
#define ONDRELLE_VECTOR_FORM(Vector, target, form, symbol, scalar)                                                    \
    namespace {                                                                                                       \
    target Vector form##_eachLane(Vector x) { return eachLane(x, scalar); }                                           \
    target Vector form##_firstCall(Vector x);                                                                         \
    std::atomic<LaneFunction<Vector>> form##_slot{&form##_firstCall};                                                 \
    target Vector form##_firstCall(Vector x)                                                                          \
    {                                                                                                                 \
        return resolvedForm<LaneFunction<Vector>>(form##_slot, symbol, &form##_eachLane)(x);                          \
    }                                                                                                                 \
    }                                                                                                                 \
    extern "C" ONDRELLE_HIDDEN target Vector form(Vector x);                                                          \
    target Vector form(Vector x) { return form##_slot.load(std::memory_order_relaxed)(x); }

#define ONDRELLE_VECTOR_FORMS(name)                                                                                   \
    ONDRELLE_VECTOR_FORM(__m128, , _ZGVbN4v_ondrelle_standin_##name, "_ZGVbN4v_" #name, ::name)                       \
    ONDRELLE_VECTOR_FORM(__m256, __attribute__((target("avx2"))), _ZGVdN8v_ondrelle_standin_##name,                   \
                         "_ZGVdN8v_" #name, ::name)                                                                   \
    ONDRELLE_VECTOR_FORM(__m512, __attribute__((target("avx512f"))), _ZGVeN16v_ondrelle_standin_##name,               \
                         "_ZGVeN16v_" #name, ::name)
ONDRELLE_VECTOR_FORMS(exp2f)
ONDRELLE_VECTOR_FORMS(log2f)
ONDRELLE_VECTOR_FORMS(expf)
ONDRELLE_VECTOR_FORMS(tanhf)
ONDRELLE_VECTOR_FORMS(exp10f)
ONDRELLE_VECTOR_FORMS(log10f)
ONDRELLE_VECTOR_FORMS(logf)
ONDRELLE_VECTOR_FORMS(sinf)
ONDRELLE_VECTOR_FORMS(cosf)

#define ONDRELLE_VECTOR_PAIR_FORM(Vector, target, form, symbol)                                                       \
    namespace {                                                                                                       \
    target Vector form##_eachLane(Vector y, Vector x) { return eachLanePair(y, x, ::atan2f); }                        \
    target Vector form##_firstCall(Vector y, Vector x);                                                               \
    std::atomic<PairFunction<Vector>> form##_slot{&form##_firstCall};                                                 \
    target Vector form##_firstCall(Vector y, Vector x)                                                                \
    {                                                                                                                 \
        return resolvedForm<PairFunction<Vector>>(form##_slot, symbol, &form##_eachLane)(y, x);                       \
    }                                                                                                                 \
    }                                                                                                                 \
    extern "C" ONDRELLE_HIDDEN target Vector form(Vector y, Vector x);                                                \
    target Vector form(Vector y, Vector x) { return form##_slot.load(std::memory_order_relaxed)(y, x); }

ONDRELLE_VECTOR_PAIR_FORM(__m128, , _ZGVbN4vv_ondrelle_standin_atan2f, "_ZGVbN4vv_atan2f")
ONDRELLE_VECTOR_PAIR_FORM(__m256, __attribute__((target("avx2"))), _ZGVdN8vv_ondrelle_standin_atan2f,
                          "_ZGVdN8vv_atan2f")
ONDRELLE_VECTOR_PAIR_FORM(__m512, __attribute__((target("avx512f"))), _ZGVeN16vv_ondrelle_standin_atan2f,
                          "_ZGVeN16vv_atan2f")
#else
}
#endif
