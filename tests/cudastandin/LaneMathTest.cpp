// The four-lane maths forms that vectorised kernel loops call: each lane within the card's
// accuracy of the exact value, special values as the C library gives them, one lane never
// leaking into another.
#include <gtest/gtest.h>

#include <emmintrin.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

extern "C" {
__m128 _ZGVbN4v_ondrelle_standin_exp2f(__m128);
__m128 _ZGVbN4v_ondrelle_standin_log2f(__m128);
__m128 _ZGVbN4v_ondrelle_standin_expf(__m128);
__m128 _ZGVbN4v_ondrelle_standin_tanhf(__m128);
__m128 _ZGVbN4v_ondrelle_standin_exp10f(__m128);
__m128 _ZGVbN4v_ondrelle_standin_log10f(__m128);
__m128 _ZGVbN4v_ondrelle_standin_logf(__m128);
float ondrelle_standin_expf(float);
}

namespace {

using LaneForm = __m128 (*)(__m128);

struct LaneCase {
    const char* name;
    LaneForm lanes;
    float (*cLibrary)(float);
    double (*exact)(double);
    float low;  // sampled domain; log forms sample geometrically
    float high;
    bool logarithmic;
};

double exp10Exact(double x) { return std::pow(10.0, x); }

const LaneCase kCases[] = {
    {"exp2f", _ZGVbN4v_ondrelle_standin_exp2f, ::exp2f, [](double x) { return std::exp2(x); }, -120.f, 120.f, false},
    {"expf", _ZGVbN4v_ondrelle_standin_expf, ::expf, [](double x) { return std::exp(x); }, -80.f, 80.f, false},
    {"exp10f", _ZGVbN4v_ondrelle_standin_exp10f, ::exp10f, exp10Exact, -35.f, 35.f, false},
    {"tanhf", _ZGVbN4v_ondrelle_standin_tanhf, ::tanhf, [](double x) { return std::tanh(x); }, -12.f, 12.f, false},
    {"log2f", _ZGVbN4v_ondrelle_standin_log2f, ::log2f, [](double x) { return std::log2(x); }, 1e-30f, 1e30f, true},
    {"logf", _ZGVbN4v_ondrelle_standin_logf, ::logf, [](double x) { return std::log(x); }, 1e-30f, 1e30f, true},
    {"log10f", _ZGVbN4v_ondrelle_standin_log10f, ::log10f, [](double x) { return std::log10(x); }, 1e-30f, 1e30f, true},
};

std::array<float, 4> apply(LaneForm form, float a, float b, float c, float d)
{
    alignas(16) std::array<float, 4> out{};
    _mm_store_ps(out.data(), form(_mm_setr_ps(a, b, c, d)));
    return out;
}

// Error in units in the last place of the float nearest the exact value; near a zero of a
// logarithm the card bounds the absolute error instead (2^-21 on [0.5, 2]).
double ulpError(float got, double exact)
{
    const float nearest = static_cast<float>(exact);
    const double ulp = std::nextafter(std::fabs(nearest), std::numeric_limits<float>::infinity()) - std::fabs(nearest);
    return std::fabs(static_cast<double>(got) - exact) / ulp;
}

std::vector<float> samples(const LaneCase& c)
{
    constexpr int kCount = 4096;
    std::vector<float> xs;
    for (int i = 0; i < kCount; ++i) {
        const double t = i / double(kCount - 1);
        xs.push_back(c.logarithmic ? static_cast<float>(c.low * std::pow(double(c.high) / c.low, t))
                                   : static_cast<float>(c.low + (c.high - c.low) * t));
    }
    if (c.logarithmic) {
        for (float x = 0.5f; x < 2.0f; x += 1.0f / 1024.0f) // the zero of the logarithm
            xs.push_back(x);
    }
    return xs;
}

TEST(LaneMath, EveryLaneIsWithinTheCardsAccuracy)
{
    constexpr double kMaxUlp = 4.0;
    const double kLogAbsolute = std::ldexp(1.0, -21);
    for (const LaneCase& c : kCases) {
        const std::vector<float> xs = samples(c);
        double worst = 0.0;
        float worstInput = 0.0f;
        for (std::size_t i = 0; i + 4 <= xs.size(); i += 4) {
            const auto out = apply(c.lanes, xs[i], xs[i + 1], xs[i + 2], xs[i + 3]);
            for (int lane = 0; lane < 4; ++lane) {
                const float x = xs[i + lane];
                const double exact = c.exact(x);
                if (!std::isfinite(static_cast<float>(exact)))
                    continue; // overflow: checked with the special values
                if (c.logarithmic && x >= 0.5f && x <= 2.0f && std::fabs(out[lane] - exact) <= kLogAbsolute)
                    continue;
                const double error = ulpError(out[lane], exact);
                if (error > worst) {
                    worst = error;
                    worstInput = x;
                }
            }
        }
        EXPECT_LE(worst, kMaxUlp) << c.name << " worst at x = " << worstInput;
    }
}

TEST(LaneMath, SpecialValuesComeOutAsTheCLibraryGivesThem)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = {nan, inf, -inf, 0.0f, -0.0f, -1.0f, 1.0f, 200.0f};
    for (const LaneCase& c : kCases) {
        for (float x : specials) {
            const float expected = c.cLibrary(x);
            // The same value in every lane, and in one lane among ordinary ones.
            const auto all = apply(c.lanes, x, x, x, x);
            const auto one = apply(c.lanes, 0.5f, x, 0.25f, 2.0f);
            for (float got : {all[0], all[3], one[1]}) {
                if (std::isnan(expected)) {
                    EXPECT_TRUE(std::isnan(got)) << c.name << "(" << x << ") gave " << got;
                } else if (std::isinf(expected) || expected == 0.0f) {
                    EXPECT_EQ(got, expected) << c.name << "(" << x << ")";
                    EXPECT_EQ(std::signbit(got), std::signbit(expected)) << c.name << "(" << x << ")";
                } else {
                    EXPECT_LE(ulpError(got, c.exact(x)), 4.0) << c.name << "(" << x << ")";
                }
            }
            EXPECT_FLOAT_EQ(one[0], c.cLibrary(0.5f)) << c.name << ": a special value leaked into lane 0";
            EXPECT_NEAR(one[3], c.cLibrary(2.0f), 4e-6f * std::fabs(c.cLibrary(2.0f)) + 1e-7f) << c.name;
        }
    }
}

TEST(LaneMath, OneThreadAtATimeIsTheCLibrary)
{
    for (float x : {-3.5f, 0.0f, 0.75f, 17.0f})
        EXPECT_EQ(ondrelle_standin_expf(x), ::expf(x));
}

} // namespace
