// The functions of lane_math.h, one thread at a time and four at a time. The four-lane forms
// forward to glibc's vector maths, opened at run time: a plug-in must not add a library to the
// ones it is linked against, and a C library without them still runs every lane.
// lane_math.h is not included: given its vector declarations, the compiler would make vector
// forms of the definitions below itself, lane by lane.
#include <dlfcn.h>
#include <emmintrin.h>

#include <math.h>

namespace {

using LaneFunction = __m128 (*)(__m128);
using ScalarFunction = float (*)(float);

// The vector forms found in the C library's vector maths, or null.
struct VectorForms {
    LaneFunction exp2f = nullptr;
    LaneFunction log2f = nullptr;
    LaneFunction expf = nullptr;
    LaneFunction tanhf = nullptr;
    LaneFunction exp10f = nullptr;
    LaneFunction log10f = nullptr;
    LaneFunction logf = nullptr;
};

LaneFunction find(void* library, const char* name)
{
    return library ? reinterpret_cast<LaneFunction>(::dlsym(library, name)) : nullptr;
}

const VectorForms& vectorForms()
{
    // Opened once and kept for the life of the process (never closed: the forms are in use).
    static const VectorForms forms = [] {
        void* library = ::dlopen("libmvec.so.1", RTLD_NOW | RTLD_LOCAL);
        VectorForms f;
        f.exp2f = find(library, "_ZGVbN4v_exp2f");
        f.log2f = find(library, "_ZGVbN4v_log2f");
        f.expf = find(library, "_ZGVbN4v_expf");
        f.tanhf = find(library, "_ZGVbN4v_tanhf");
        f.exp10f = find(library, "_ZGVbN4v_exp10f");
        f.log10f = find(library, "_ZGVbN4v_log10f");
        f.logf = find(library, "_ZGVbN4v_logf");
        return f;
    }();
    return forms;
}

__m128 eachLane(__m128 x, ScalarFunction scalar)
{
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, x);
    for (float& lane : lanes)
        lane = scalar(lane);
    return _mm_load_ps(lanes);
}

__m128 fourLanes(__m128 x, LaneFunction vector, ScalarFunction scalar)
{
    return vector ? vector(x) : eachLane(x, scalar);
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

float ondrelle_standin_exp2f(float x) { return ::exp2f(x); }
float ondrelle_standin_log2f(float x) { return ::log2f(x); }
float ondrelle_standin_expf(float x) { return ::expf(x); }
float ondrelle_standin_tanhf(float x) { return ::tanhf(x); }
float ondrelle_standin_exp10f(float x) { return ::exp10f(x); }
float ondrelle_standin_log10f(float x) { return ::log10f(x); }
float ondrelle_standin_logf(float x) { return ::logf(x); }

#if defined(__x86_64__) && defined(__GNUC__)
// The vector-ABI names the compiler calls for the declarations in lane_math.h.
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_exp2f(__m128 x)
{
    return fourLanes(x, vectorForms().exp2f, ::exp2f);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_log2f(__m128 x)
{
    return fourLanes(x, vectorForms().log2f, ::log2f);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_expf(__m128 x)
{
    return fourLanes(x, vectorForms().expf, ::expf);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_tanhf(__m128 x)
{
    return fourLanes(x, vectorForms().tanhf, ::tanhf);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_exp10f(__m128 x)
{
    return fourLanes(x, vectorForms().exp10f, ::exp10f);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_log10f(__m128 x)
{
    return fourLanes(x, vectorForms().log10f, ::log10f);
}
__attribute__((visibility("hidden"))) __m128 _ZGVbN4v_ondrelle_standin_logf(__m128 x)
{
    return fourLanes(x, vectorForms().logf, ::logf);
}
#endif
}
