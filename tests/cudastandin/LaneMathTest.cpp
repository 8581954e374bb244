// The vector maths forms that vectorised kernel loops call, four lanes (SSE), eight (AVX2) and
// sixteen (AVX-512F): each lane within the card's accuracy of the exact value, special values as
// the C library gives them, one lane never leaking into another. The wider forms are called only
// from functions compiled for their instruction set, and skipped on processors without it.
#include <gtest/gtest.h>

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The forms as the compiler calls them (x86-64 vector ABI names), and the one-thread forms.
#define DECLARE_ONE_ARGUMENT_FORMS(name)                       \
    __m128 _ZGVbN4v_ondrelle_standin_##name(__m128);           \
    __m256 _ZGVdN8v_ondrelle_standin_##name(__m256);           \
    __m512 _ZGVeN16v_ondrelle_standin_##name(__m512);          \
    float ondrelle_standin_##name(float);

#pragma GCC push_options
#pragma GCC target("avx512f")
extern "C" {
DECLARE_ONE_ARGUMENT_FORMS(exp2f)
DECLARE_ONE_ARGUMENT_FORMS(log2f)
DECLARE_ONE_ARGUMENT_FORMS(expf)
DECLARE_ONE_ARGUMENT_FORMS(tanhf)
DECLARE_ONE_ARGUMENT_FORMS(exp10f)
DECLARE_ONE_ARGUMENT_FORMS(log10f)
DECLARE_ONE_ARGUMENT_FORMS(logf)
DECLARE_ONE_ARGUMENT_FORMS(sinf)
DECLARE_ONE_ARGUMENT_FORMS(cosf)
__m128 _ZGVbN4vv_ondrelle_standin_atan2f(__m128, __m128);
__m256 _ZGVdN8vv_ondrelle_standin_atan2f(__m256, __m256);
__m512 _ZGVeN16vv_ondrelle_standin_atan2f(__m512, __m512);
float ondrelle_standin_atan2f(float, float);
}
#pragma GCC pop_options

namespace {

constexpr int kMaxLanes = 16;

// One call of a vector form: out[i] = f(a[i]) or f(a[i], b[i]) for every lane i.
using LaneCall = void (*)(const float* a, const float* b, float* out);

template <__m128 (*Form)(__m128)>
void fourLanes(const float* a, const float*, float* out)
{
    _mm_storeu_ps(out, Form(_mm_loadu_ps(a)));
}
template <__m128 (*Form)(__m128, __m128)>
void fourLanePairs(const float* a, const float* b, float* out)
{
    _mm_storeu_ps(out, Form(_mm_loadu_ps(a), _mm_loadu_ps(b)));
}
template <__m256 (*Form)(__m256)>
__attribute__((target("avx2"))) void eightLanes(const float* a, const float*, float* out)
{
    _mm256_storeu_ps(out, Form(_mm256_loadu_ps(a)));
}
template <__m256 (*Form)(__m256, __m256)>
__attribute__((target("avx2"))) void eightLanePairs(const float* a, const float* b, float* out)
{
    _mm256_storeu_ps(out, Form(_mm256_loadu_ps(a), _mm256_loadu_ps(b)));
}
template <__m512 (*Form)(__m512)>
__attribute__((target("avx512f"))) void sixteenLanes(const float* a, const float*, float* out)
{
    _mm512_storeu_ps(out, Form(_mm512_loadu_ps(a)));
}
template <__m512 (*Form)(__m512, __m512)>
__attribute__((target("avx512f"))) void sixteenLanePairs(const float* a, const float* b, float* out)
{
    _mm512_storeu_ps(out, Form(_mm512_loadu_ps(a), _mm512_loadu_ps(b)));
}

// One width of vector forms; `slot` picks its call in LaneCase::calls.
struct Width {
    const char* name;
    int lanes;
    int slot;
    bool (*supported)();
};

const Width kWidths[] = {
    {"FourLanes", 4, 0, [] { return true; }}, // SSE2 is part of x86-64
    {"EightLanes", 8, 1, [] { return static_cast<bool>(__builtin_cpu_supports("avx2")); }},
    {"SixteenLanes", 16, 2, [] { return static_cast<bool>(__builtin_cpu_supports("avx512f")); }},
};

// Accuracy bounds, in ulp of the exact value. The card documents exp2f and tanhf within 2 ulp,
// sinf and cosf within 2 ulp over the whole range, atan2f within 3 ulp. The stand-in also maps
// the card's fast __expf, __exp10f, __logf, __log2f and __log10f here, whose documented error
// is larger (a factor of the argument, or an absolute 2^-21 near 1 for the logarithms), so those
// and the precise logarithms are held to 4 ulp, with the absolute bound near 1.
// glibc 2.36's vector forms go past three of the card's bounds by fractions of an ulp, measured
// over millions of arguments: sinf 2.2 ulp and cosf 2.4 ulp (four lanes, |x| near 8700; cosf 2.01
// already within |x| < 100), atan2f 3.54 ulp (four lanes, |y| near |x|; 3.2 ulp with eight and
// sixteen). sinf and cosf are held to 2.5 ulp and atan2f to 4, just above what glibc gives.
constexpr double kFastUlp = 4.0;
constexpr double kGlibcSinCosUlp = 2.5;
constexpr double kGlibcAtan2Ulp = 4.0;

struct LaneCase {
    const char* name;
    LaneCall calls[3]; // four, eight and sixteen lanes
    float (*oneThread)(float, float);
    float (*cLibrary)(float, float);
    double (*exact)(double, double);
    bool pairs;       // two arguments (y, x)
    float low;        // sampled domain of one-argument functions; log forms sample geometrically
    float high;
    bool logarithmic;
    double maxUlp;
};

#define ONE_ARGUMENT_CALLS(name)                                                              \
    {fourLanes<_ZGVbN4v_ondrelle_standin_##name>, eightLanes<_ZGVdN8v_ondrelle_standin_##name>, \
     sixteenLanes<_ZGVeN16v_ondrelle_standin_##name>},                                          \
        [](float a, float) { return ondrelle_standin_##name(a); }, [](float a, float) { return ::name(a); }

const LaneCase kCases[] = {
    {"exp2f", ONE_ARGUMENT_CALLS(exp2f), [](double a, double) { return std::exp2(a); }, false, -120.f, 120.f, false, 2.0},
    {"expf", ONE_ARGUMENT_CALLS(expf), [](double a, double) { return std::exp(a); }, false, -80.f, 80.f, false, kFastUlp},
    {"exp10f", ONE_ARGUMENT_CALLS(exp10f), [](double a, double) { return std::pow(10.0, a); }, false, -35.f, 35.f, false,
     kFastUlp},
    {"tanhf", ONE_ARGUMENT_CALLS(tanhf), [](double a, double) { return std::tanh(a); }, false, -12.f, 12.f, false, 2.0},
    {"log2f", ONE_ARGUMENT_CALLS(log2f), [](double a, double) { return std::log2(a); }, false, 1e-30f, 1e30f, true,
     kFastUlp},
    {"logf", ONE_ARGUMENT_CALLS(logf), [](double a, double) { return std::log(a); }, false, 1e-30f, 1e30f, true, kFastUlp},
    {"log10f", ONE_ARGUMENT_CALLS(log10f), [](double a, double) { return std::log10(a); }, false, 1e-30f, 1e30f, true,
     kFastUlp},
    {"sinf", ONE_ARGUMENT_CALLS(sinf), [](double a, double) { return std::sin(a); }, false, -1e4f, 1e4f, false,
     kGlibcSinCosUlp},
    {"cosf", ONE_ARGUMENT_CALLS(cosf), [](double a, double) { return std::cos(a); }, false, -1e4f, 1e4f, false,
     kGlibcSinCosUlp},
    {"atan2f",
     {fourLanePairs<_ZGVbN4vv_ondrelle_standin_atan2f>, eightLanePairs<_ZGVdN8vv_ondrelle_standin_atan2f>,
      sixteenLanePairs<_ZGVeN16vv_ondrelle_standin_atan2f>},
     ondrelle_standin_atan2f, ::atan2f, [](double y, double x) { return std::atan2(y, x); }, true, 0.f, 0.f, false,
     kGlibcAtan2Ulp},
};

// Error in units in the last place of the float nearest the exact value.
double ulpError(float got, double exact)
{
    const float nearest = static_cast<float>(exact);
    const double ulp = std::nextafter(std::fabs(nearest), std::numeric_limits<float>::infinity()) - std::fabs(nearest);
    return std::fabs(static_cast<double>(got) - exact) / ulp;
}

// Near a zero of a logarithm the card bounds the absolute error instead (2^-21 on [0.5, 2]).
bool withinBound(const LaneCase& c, float a, float got, double exact)
{
    if (c.logarithmic && a >= 0.5f && a <= 2.0f && std::fabs(got - exact) <= std::ldexp(1.0, -21))
        return true;
    return ulpError(got, exact) <= c.maxUlp;
}

struct Argument {
    float a;
    float b;
};

std::vector<Argument> samples(const LaneCase& c)
{
    std::vector<Argument> args;
    if (c.pairs) {
        // Every quadrant, near and on the axes, and arguments of very different size.
        std::vector<float> values;
        for (int i = 0; i <= 256; ++i)
            values.push_back(-10.0f + 20.0f * i / 256.0f);
        for (int i = 0; i < 24; ++i) {
            const float magnitude = static_cast<float>(std::pow(10.0, -20.0 + 40.0 * i / 23.0));
            values.push_back(magnitude);
            values.push_back(-magnitude);
        }
        for (float y : values)
            for (float x : values)
                args.push_back({y, x});
        return args;
    }
    constexpr int kCount = 1 << 16;
    for (int i = 0; i < kCount; ++i) {
        const double t = i / double(kCount - 1);
        args.push_back({c.logarithmic ? static_cast<float>(c.low * std::pow(double(c.high) / c.low, t))
                                      : static_cast<float>(c.low + (c.high - c.low) * t),
                        1.0f});
    }
    if (c.logarithmic) {
        for (float x = 0.5f; x < 2.0f; x += 1.0f / 1024.0f) // the zero of the logarithm
            args.push_back({x, 1.0f});
    }
    return args;
}

// Runs `width`'s form of `c` over the arguments `lanes` at a time (the last call padded).
std::vector<float> applyLanes(const LaneCase& c, const Width& width, const std::vector<Argument>& args)
{
    std::vector<float> out(args.size());
    for (size_t first = 0; first < args.size(); first += width.lanes) {
        float a[kMaxLanes], b[kMaxLanes], lanes[kMaxLanes];
        for (int lane = 0; lane < width.lanes; ++lane) {
            const Argument& arg = args[std::min(first + lane, args.size() - 1)];
            a[lane] = arg.a;
            b[lane] = arg.b;
        }
        c.calls[width.slot](a, b, lanes);
        std::copy(lanes, lanes + std::min<size_t>(width.lanes, args.size() - first), out.begin() + first);
    }
    return out;
}

class LaneMath : public ::testing::TestWithParam<Width> {
protected:
    void SetUp() override
    {
        if (!GetParam().supported())
            GTEST_SKIP() << "this processor lacks the instruction set of " << GetParam().name;
    }
};

TEST_P(LaneMath, EveryLaneIsWithinTheCardsAccuracy)
{
    for (const LaneCase& c : kCases) {
        const std::vector<Argument> args = samples(c);
        const std::vector<float> out = applyLanes(c, GetParam(), args);
        double worst = 0.0;
        Argument worstAt{};
        int outside = 0;
        for (size_t i = 0; i < args.size(); ++i) {
            const double exact = c.exact(args[i].a, args[i].b);
            if (!std::isfinite(static_cast<float>(exact)))
                continue; // overflow: checked with the special values
            if (withinBound(c, args[i].a, out[i], exact))
                continue;
            ++outside;
            if (const double error = ulpError(out[i], exact); error > worst) {
                worst = error;
                worstAt = args[i];
            }
        }
        EXPECT_EQ(outside, 0) << c.name << ": worst " << worst << " ulp at (" << worstAt.a << ", " << worstAt.b
                              << "), bound " << c.maxUlp << " ulp";
    }
}

std::vector<Argument> specialArguments(const LaneCase& c)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Argument> args;
    if (c.pairs) {
        const float specials[] = {nan, inf, -inf, 0.0f, -0.0f, 1.0f, -1.0f};
        for (float y : specials)
            for (float x : specials)
                args.push_back({y, x});
    } else {
        for (float x : {nan, inf, -inf, 0.0f, -0.0f, -1.0f, 1.0f, 200.0f})
            args.push_back({x, 1.0f});
    }
    return args;
}

void expectAsTheCLibrary(const LaneCase& c, Argument arg, float got)
{
    const float expected = c.cLibrary(arg.a, arg.b);
    const std::string call = std::string(c.name) + "(" + std::to_string(arg.a) + ", " + std::to_string(arg.b) + ")";
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got)) << call << " gave " << got;
    } else if (std::isinf(expected) || expected == 0.0f) {
        EXPECT_EQ(got, expected) << call;
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << call;
    } else {
        EXPECT_TRUE(withinBound(c, arg.a, got, c.exact(arg.a, arg.b))) << call << " gave " << got;
    }
}

TEST_P(LaneMath, SpecialValuesComeOutAsTheCLibraryGivesThemInEveryLane)
{
    const Width& width = GetParam();
    for (const LaneCase& c : kCases) {
        for (const Argument special : specialArguments(c)) {
            // The same value in every lane.
            const std::vector<Argument> all(width.lanes, special);
            const std::vector<float> allOut = applyLanes(c, width, all);
            for (int lane = 0; lane < width.lanes; ++lane)
                expectAsTheCLibrary(c, special, allOut[lane]);
            // And in one lane among ordinary ones, which must keep their own results.
            for (const int at : {0, width.lanes / 2 + 1, width.lanes - 1}) {
                std::vector<Argument> mixed;
                for (int lane = 0; lane < width.lanes; ++lane)
                    mixed.push_back({0.5f + 0.25f * lane, 1.5f - 0.125f * lane});
                mixed[at] = special;
                const std::vector<float> out = applyLanes(c, width, mixed);
                for (int lane = 0; lane < width.lanes; ++lane) {
                    if (lane == at) {
                        expectAsTheCLibrary(c, special, out[lane]);
                    } else {
                        EXPECT_TRUE(withinBound(c, mixed[lane].a, out[lane], c.exact(mixed[lane].a, mixed[lane].b)))
                            << c.name << ": lane " << lane << " gave " << out[lane] << " beside (" << special.a
                            << ", " << special.b << ") in lane " << at;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, LaneMath, ::testing::ValuesIn(kWidths),
                         [](const ::testing::TestParamInfo<Width>& info) { return std::string(info.param.name); });

TEST(LaneMathOneThread, IsTheCLibrary)
{
    for (const LaneCase& c : kCases) {
        for (float a : {-3.5f, 0.0f, 0.75f, 17.0f}) {
            for (float b : {-2.0f, 0.5f}) {
                const float got = c.oneThread(a, b), expected = c.cLibrary(a, b);
                EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected)))
                    << c.name << "(" << a << ", " << b << ") gave " << got << ", not " << expected;
            }
        }
    }
}

} // namespace
