#pragma once
// The curves overlay: the one-dimensional part of the look (exposure and flare, the contrast
// curve, the colour tone curves, the effects) plotted from input to output ACEScct value, one
// curve per channel, on a square grey canvas. Each pixel evaluates the chain at its own input
// and one pixel either side, so it knows the local slope and draws an anti-aliased line of
// constant width without a second pass (a CPU works those samples out once per column). Shared by the canvas kernel and the tests.

#include <cuda_runtime.h>

#include "Modules/Contrast/ContrastMath.h"
#include "Modules/DominantColors/DominantColorsMath.h"
#include "Modules/Effects/EffectsMath.h"
#include "Settings/OndrelleModulesSettings.h"

namespace Vexa::gui {

constexpr float kCanvasGrey = 0.2f;
constexpr float kGuideGrey = 0.414f;
constexpr float kAxisGrey = 0.6f;
constexpr float kPlotFraction = 0.85f;
constexpr float kInverseSqrt2 = 0.70710677f;
constexpr float kGuideWidth = 0.8f;      // in pixels
constexpr float kGuideInset = 0.00025f;
constexpr float kCurveInset = 0.001f;
constexpr float kMidGreyMarkReach = 0.05f;
constexpr float kSingleCurveCoverage = 0.8f;
constexpr int kCurveDisplayAll = 0;

// Where inputs and outputs lie on an n × n canvas (row 0 at the bottom).
struct CurvePlot {
    int n;
    int p;      // pixels per unit of input
    int mx, my; // margins
    int x0, x1; // columns of input 0 and input 1
    int e;      // 1 when extended to inputs up to 2
    float h;    // one pixel in units of input
};

__host__ __device__ __forceinline__ CurvePlot curvePlot(int n, bool extended)
{
    CurvePlot c{};
    c.n = n;
    c.e = extended ? 1 : 0;
    c.p = static_cast<int>(floorf((extended ? kPlotFraction / 2.0f : kPlotFraction) * static_cast<float>(n)));
    c.mx = (n - c.p) / 2;
    c.my = c.mx;
    c.x0 = c.mx - (c.p * c.e) / 2;
    c.x1 = n - c.mx - (c.p * c.e) / 2;
    c.h = c.x1 > c.x0 ? 1.0f / static_cast<float>(c.x1 - c.x0) : 0.0f;
    return c;
}

__host__ __device__ __forceinline__ bool insidePlot(const CurvePlot& c, int x, int y)
{
    return c.x1 > c.x0 && x >= c.x0 && x <= c.x1 + c.p * c.e && y >= c.my && y <= c.n - c.my;
}

__host__ __device__ __forceinline__ float plotInput(const CurvePlot& c, int x)
{
    return static_cast<float>(x - c.x0) / static_cast<float>(c.x1 - c.x0);
}

__host__ __device__ __forceinline__ float plotOutput(const CurvePlot& c, int y)
{
    return static_cast<float>(y - c.my) / static_cast<float>(c.n - 2 * c.my);
}

// Whether the three tone-curve channels are drawn, or the single grey curve.
__host__ __device__ __forceinline__ bool drawsChannelCurves(const OndrelleModulesSettings& s)
{
    return s.gui.curveDisplayOptions == kCurveDisplayAll && s.dominantColors.enabled;
}

// The one-dimensional chain on the grey (t, t, t): exposure, flare and the contrast curve while
// the contrast module is on, the colour tone curves when all curves are shown, the effects
// whatever is shown.
__host__ __device__ __forceinline__ float3 curveChain(float t, const OndrelleModulesSettings& s, SplineTable table)
{
    float3 c = make_float3(t, t, t);
    if (s.contrast.contrast_enabled) {
        const float exposed = exposureFlare(t, s.contrast.contrast_exposure, s.contrast.contrast_flare);
        c = contrastPixel(make_float3(exposed, exposed, exposed), s.contrast);
    }
    if (drawsChannelCurves(s))
        c = dominantColorsPixel(c, s.dominantColors, table.entries, table.count);
    if (s.effects.effects_enabled) {
        const float4 fx = effects::effectsPixel(make_float4(c.x, c.y, c.z, 1.0f), s.effects);
        c = make_float3(fx.x, fx.y, fx.z);
    }
    return c;
}

// Soft coverage of a line of half-width w at distance d.
__host__ __device__ __forceinline__ float lineCoverage(float d, float inset, float w)
{
    return 1.0f - smoothstep(clampf((d - inset) / w, 0.0f, 1.0f));
}

__host__ __device__ __forceinline__ float3 mixToward(float3 colour, float3 target, float coverage)
{
    return make_float3(colour.x + coverage * (target.x - colour.x), colour.y + coverage * (target.y - colour.y),
                       colour.z + coverage * (target.z - colour.z));
}

__host__ __device__ __forceinline__ float3 greyOf(float v)
{
    return make_float3(v, v, v);
}

// Coverage of one channel's curve at the pixel (u, v), from the chain at u - h, u and u + h.
__host__ __device__ __forceinline__ float curveCoverage(float below, float at, float above, float v, float h)
{
    const float k = (above - below) / (2.0f * h);
    const float d = fabsf(v - at) / sqrtf(k * k + 1.0f);
    return lineCoverage(d, kCurveInset, h);
}

// The chain one pixel below, at and one pixel above a column's input: all a column's pixels need
// of the look.
struct CurveSamples {
    float3 below, at, above;
};

__host__ __device__ __forceinline__ CurveSamples curveSamples(const CurvePlot& plot, int x,
                                                              const OndrelleModulesSettings& s, SplineTable table)
{
    const float u = plotInput(plot, x);
    return {curveChain(u - plot.h, s, table), curveChain(u, s, table), curveChain(u + plot.h, s, table)};
}

// One canvas pixel, its column's samples from `samples()` (asked only inside the plot).
template <class Samples>
__host__ __device__ __forceinline__ float3 curvesCanvasPixelFrom(int x, int y, const CurvePlot& plot,
                                                                 const OndrelleModulesSettings& s, Samples samples)
{
    float3 colour = greyOf(kCanvasGrey);
    if (!s.gui.showCurves || !insidePlot(plot, x, y))
        return colour;
    const float h = plot.h;
    const float u = plotInput(plot, x);
    const float v = plotOutput(plot, y);

    colour = mixToward(colour, greyOf(kGuideGrey), lineCoverage(fabsf(v - u) * kInverseSqrt2, kGuideInset, kGuideWidth * h));
    if (fabsf(u - kGuideGrey) <= kMidGreyMarkReach)
        colour = mixToward(colour, greyOf(kGuideGrey), lineCoverage(fabsf(v - kGuideGrey), kGuideInset, kGuideWidth * h));

    const CurveSamples c = samples();
    if (drawsChannelCurves(s)) {
        const float3 hues[3] = {make_float3(0.55f, 0.05f, 0.05f), make_float3(0.05f, 0.55f, 0.05f),
                                make_float3(0.05f, 0.05f, 0.55f)};
        const float b[3] = {c.below.x, c.below.y, c.below.z};
        const float a[3] = {c.at.x, c.at.y, c.at.z};
        const float o[3] = {c.above.x, c.above.y, c.above.z};
        for (int k = 0; k < 3; ++k) {
            // Where a channel reaches 0 or below, its curve turns grey: clipped blacks show.
            const float3 ink = a[k] > 0.0f ? hues[k] : greyOf(kAxisGrey);
            colour = mixToward(colour, ink, curveCoverage(b[k], a[k], o[k], v, h));
        }
    } else {
        colour = mixToward(colour, greyOf(kAxisGrey),
                           kSingleCurveCoverage * curveCoverage(c.below.x, c.at.x, c.above.x, v, h));
    }

    colour = mixToward(colour, greyOf(kAxisGrey), lineCoverage(u, kGuideInset, h));
    colour = mixToward(colour, greyOf(kAxisGrey), lineCoverage(v, kGuideInset, h));
    return colour;
}

// One canvas pixel, evaluating its column's samples itself.
__host__ __device__ __forceinline__ float3 curvesCanvasPixel(int x, int y, const CurvePlot& plot,
                                                            const OndrelleModulesSettings& s, SplineTable table)
{
    return curvesCanvasPixelFrom(x, y, plot, s, [&] { return curveSamples(plot, x, s, table); });
}

} // namespace Vexa::gui
