#pragma once
// The monitoring patterns painted into the working image: a grey ramp, a contrast scale of
// exposure stops, the colour-tone targets and a colour chart or Munsell swatches. Geometry and
// colours for one pixel, shared by the overlay kernel and the tests. Rows count from the bottom
// (OpenFX order); sizes are scaled from a 1920 × 1080 reference.

#include <cuda_runtime.h>

#include "GuiReferenceTables.h"
#include "Modules/ColorManagement/ColorManagementCurves.h"
#include "Modules/ColorManagement/ColorManagementMath.h"
#include "Modules/Contrast/ContrastMath.h"
#include "Modules/DominantColors/DominantColorsMath.h"
#include "Modules/Effects/EffectsMath.h"
#include "Modules/TF3D/TF3DSatRolloff.h"
#include "Modules/TF3D/TF3DVertexTransformation.h"
#include "Settings/OndrelleModulesSettings.h"

namespace Vexa::gui {

constexpr int kReferenceWidth = 1920;
constexpr int kReferenceHeight = 1080;
constexpr float kPanelGrey = 0.2f;

// Contrast scale: 0.18 and its stops from -3 to +5, normalised between ACEScct(0) and
// ACEScct(5.76).
constexpr int kContrastSteps = 9;
constexpr float kAcescctOfZero = 0.0729055341958355f;
constexpr float kContrastMarkerRed = 0.5f;

// Colour-tone targets: the neutral levels of the shadows, midtones and highlights patches and
// the fixed strength (the top of the tone curves' saturation range) their tints are shown at.
constexpr float kShadowsTargetLevel = 0.3f;
constexpr float kMidtonesTargetLevel = 0.51f;
constexpr float kHighlightsTargetLevel = 0.6f;
constexpr float kTargetStrength = 2.4f;
constexpr float kTargetMidGrey = 0.414f;

// Rows and columns of the colour chart and of the Munsell grids, by display option.
constexpr int kPatchOptionChart = 0;
constexpr int kPatchOptionMunsellHues = 1;
constexpr int kPatchOptionMunsellGreens = 2;
constexpr int kChartShownColumns = 8;

struct GreyRampArea {
    int left, right;   // left <= x <= right
    int bottom, top;   // bottom <= y < top
};

struct ContrastScaleArea {
    int left, right;       // ox <= x < W - ox
    int stripBottom;       // y0: the strip is y0 < y <= y1
    int stripTop;          // y1
    int markerBottom;      // the marker band is markerBottom < y <= y0
    int barWidth;
};

struct ToneTargetsArea {
    int x0, x1;      // the target band's columns x0 <= x < x1
    int s, b, g, h;  // spacing, band height, half gap, half width
    int oy;
    bool globalBand; // the global tint's band is shown
};

struct PatchGridArea {
    bool visible;    // false when the offsets leave no room for a patch row
    int option;
    int ox, oy, s, u, p;
    int rows, cols;
    int right;       // panel columns ox <= x < right
    int panelDepth;  // panel rows oy < d <= panelDepth, d = H - y
};

struct PatternLayout {
    int width, height;
    bool ramp, scale, targets, grid;
    GreyRampArea rampArea;
    ContrastScaleArea scaleArea;
    ToneTargetsArea targetsArea;
    PatchGridArea gridArea;
};

// Linear-light value i (0 ... 9) of the contrast scale: 0, then 0.18 times 2^(i - 4). Functions
// rather than tables: device code may not index host constant arrays.
__host__ __device__ __forceinline__ float contrastStepValue(int i)
{
    return i <= 0 ? 0.0f : ldexpf(0.18f, i - 4);
}

__host__ __device__ __forceinline__ float targetLevel(int patch)
{
    return patch == 0 ? kShadowsTargetLevel : (patch == 1 ? kMidtonesTargetLevel : kHighlightsTargetLevel);
}

__host__ __device__ __forceinline__ int scaled(int value, int size, int reference)
{
    return static_cast<int>(static_cast<long long>(value) * size / reference);
}

__host__ __device__ __forceinline__ bool globalTintBandShown(const OndrelleModulesSettings& s)
{
    return s.dominantColors.enabled && s.dominantColors.globalTintEnabled;
}

__host__ __device__ __forceinline__ PatchGridArea patchGridArea(int W, int H, const GuiSettings& gui)
{
    PatchGridArea a{};
    a.option = gui.patches3dDisplayOptions;
    a.ox = scaled(gui.offsetWidth, W, kReferenceWidth);
    a.oy = scaled(gui.offsetHeight, H, kReferenceHeight);
    a.s = H / 27;
    a.u = scaled(100, W, kReferenceWidth);
    const bool chart = a.option == kPatchOptionChart;
    a.rows = chart ? kChartPatches : kMunsellValues;
    a.cols = chart ? kChartShownColumns : kMunsellHues;
    a.p = (H - 2 * a.oy - (a.rows + 2) * a.s) / a.rows;
    const int gridHeight = a.rows * a.p + (a.rows - 1) * a.s;
    a.right = a.ox + (a.cols + 1) * a.s + a.cols * a.u;
    a.panelDepth = a.oy + a.s + gridHeight;
    // Large offsets on a small image leave no room: a patch row of no height would draw a
    // panel of gaps, so the grid is left out.
    a.visible = a.p > 0 && a.u > 0;
    return a;
}

__host__ __device__ __forceinline__ PatternLayout patternLayout(int W, int H, const OndrelleModulesSettings& s)
{
    const GuiSettings& gui = s.gui;
    PatternLayout L{};
    L.width = W;
    L.height = H;
    L.ramp = gui.displayGrayscale;
    L.scale = gui.showContrastSteps;
    L.targets = gui.showColorPatches;

    // The ramp's offsets are the raw parameter values at every image size.
    L.rampArea = GreyRampArea{gui.offsetWidth, W - gui.offsetWidth, gui.offsetHeight, gui.offsetHeight + H / 10};

    const int ox = scaled(gui.offsetWidth, W, kReferenceWidth);
    const int oy = scaled(gui.offsetHeight, H, kReferenceHeight);
    L.scaleArea = ContrastScaleArea{ox,
                                    W - ox,
                                    H / 10 + scaled(gui.offsetHeight + 5, H, kReferenceHeight),
                                    H / 10 + scaled(gui.offsetHeight + 25, H, kReferenceHeight),
                                    H / 10 + oy,
                                    W / 384};

    ToneTargetsArea& t = L.targetsArea;
    t.s = H / 27;
    t.b = scaled(100, H, kReferenceHeight);
    t.h = static_cast<int>(900LL * W / 3840);
    t.x0 = W / 2 - t.h;
    t.x1 = W / 2 + t.h;
    t.g = H / 216;
    t.oy = oy;
    t.globalBand = globalTintBandShown(s);

    L.gridArea = patchGridArea(W, H, gui);
    L.grid = gui.showPatches3d && L.gridArea.visible;
    return L;
}

// ---- colours, each through the look as the pattern asks ----

__host__ __device__ __forceinline__ float3 grey3(float v)
{
    return make_float3(v, v, v);
}

// Grey ramp: contrast curve, colour tone curves and effects, each when its module is on.
__host__ __device__ __forceinline__ float3 rampColour(float v, const OndrelleModulesSettings& s, SplineTable table)
{
    float3 c = contrastPixel(grey3(v), s.contrast);
    c = dominantColorsPixel(c, s.dominantColors, table.entries, table.count);
    if (s.effects.effects_enabled)
        c = rgbOf(effects::effectsPixel(withAlpha(c, 1.0f), s.effects));
    return c;
}

// Chart and Munsell patches: colour tone curves, the 3D vertex transformation with its
// enhancement and saturation roll-off, and effects; not the contrast curve.
__host__ __device__ __forceinline__ float3 patchThroughLook(float3 c, const OndrelleModulesSettings& s,
                                                           SplineTable table)
{
    c = dominantColorsPixel(c, s.dominantColors, table.entries, table.count);
    if (tf3d::isSwitchedOn(s.tf3D.enabled)) {
        c = tf3d::vertexTransformation(c, s.tf3D);
        c = tf3d::saturationRolloff(c, s.tf3D);
    }
    if (s.effects.effects_enabled)
        c = rgbOf(effects::effectsPixel(withAlpha(c, 1.0f), s.effects));
    return c;
}

__host__ __device__ __forceinline__ float3 tableTriple(const float (&v)[3])
{
    return make_float3(v[0], v[1], v[2]);
}

// The reference colour of a patch, before the look; grey for an unknown option.
__host__ __device__ __forceinline__ float3 patchReference(int option, int saturation, int row, int column)
{
    const int sat = saturation < 0 ? 0 : (saturation >= kMunsellChromas ? kMunsellChromas - 1 : saturation);
    if (option == kPatchOptionChart)
        return tableTriple(colorChecker_sat_col[row][column]);
    if (option == kPatchOptionMunsellHues)
        return tableTriple(munsell_sat_light_hue[sat][row][column]);
    if (option == kPatchOptionMunsellGreens)
        return tableTriple(munsellGreen_sat_light_hue[sat][row][column]);
    return grey3(kPanelGrey);
}

// Normalised position of a contrast-scale value, through the contrast curve when it is on.
__host__ __device__ __forceinline__ float contrastStepPosition(int i, const ContrastSettings& contrast)
{
    const float top = linearToAcescct(contrastStepValue(kContrastSteps)) - kAcescctOfZero;
    const float t = (linearToAcescct(contrastStepValue(i)) - kAcescctOfZero) / top;
    return contrast.contrast_enabled ? contrastPixel(grey3(t), contrast).x : t;
}

// Strength of a target tint: the fixed strength shaped by the spline at the patch's place in
// its range (the shadows at 0.3 / 0.414, the midtones at the range's centre, the highlights as
// far into theirs as the shadows patch is into its own).
__host__ __device__ __forceinline__ float targetStrength(int patch, int k, SplineTable table)
{
    const float shadowPlace = kShadowsTargetLevel / kTargetMidGrey;
    const float place = patch == 1 ? 0.5f : shadowPlace;
    return kTargetStrength * splineStrength(table, place, k);
}

__host__ __device__ __forceinline__ float3 tintedLevel(float level, float3 pureHue, int patch, SplineTable table)
{
    return make_float3(level * tintGain(pureHue, 0, targetStrength(patch, 0, table), level, 0.0f),
                       level * tintGain(pureHue, 1, targetStrength(patch, 1, table), level, 0.0f),
                       level * tintGain(pureHue, 2, targetStrength(patch, 2, table), level, 0.0f));
}

// Target patch 0, 1, 2 (shadows, midtones, highlights): the level tinted towards the range's
// hue when the module and that range are on, else the plain level.
__host__ __device__ __forceinline__ float3 targetColour(int patch, const DominantColorsSettings& d, SplineTable table)
{
    const bool rangeOn = patch == 0 ? d.lowEnabled : (patch == 1 ? d.medEnabled : d.highEnabled);
    const float level = targetLevel(patch);
    if (!d.enabled || !rangeOn || !splineTableUsable(table))
        return grey3(level);
    const float hue = patch == 0 ? d.lowHue : (patch == 1 ? d.medHue : d.highHue);
    return tintedLevel(level, pureHueColour(hue), patch, table);
}

__host__ __device__ __forceinline__ float3 globalTargetColour(const DominantColorsSettings& d, SplineTable table)
{
    if (!splineTableUsable(table))
        return grey3(kMidtonesTargetLevel);
    return tintedLevel(kMidtonesTargetLevel, pureHueColour(d.globalTintHue), 1, table);
}

// ---- which pattern element a pixel shows, latest first ----

// The elements the patterns are made of. Each but the ramp's columns is flat: one colour for
// all its pixels, so the colour can be worked out once per element.
enum class PatternElement : int {
    None,         // no pattern: the pixel keeps its value
    Marker,       // the contrast scale's red marker band and bars
    Panel,        // the grey of a panel's frame and gaps
    ContrastStep, // index: the step 0 ... 8
    Target,       // index: the target patch 0, 1, 2
    GlobalTarget, // the global tint's band
    Patch,        // index: row · columns + column of the chart or Munsell grid
    RampColumn,   // index: the image column
};

struct PatternHit {
    PatternElement element;
    int index;
};

__host__ __device__ __forceinline__ PatternHit patternHit(PatternElement element, int index = 0)
{
    return PatternHit{element, index};
}

// The contrast scale's bands, by row.
enum class ScaleBand : int { Outside, Marker, Strip };

__host__ __device__ __forceinline__ ScaleBand contrastScaleBand(int y, const ContrastScaleArea& a)
{
    if (y > a.markerBottom && y <= a.stripBottom)
        return ScaleBand::Marker;
    return y <= a.stripBottom || y > a.stripTop ? ScaleBand::Outside : ScaleBand::Strip;
}

// Column x of the contrast scale's strip (a.left <= x < a.right): a bar, a step, or nothing
// where no step reaches.
__host__ __device__ __forceinline__ PatternHit contrastStripHit(int x, const ContrastScaleArea& a,
                                                               const ContrastSettings& contrast)
{
    if (x < a.left + a.barWidth || x >= a.right - a.barWidth)
        return patternHit(PatternElement::Marker);
    const float span = static_cast<float>(a.right - a.left);
    const float px = static_cast<float>(x);
    float lower = contrastStepPosition(0, contrast);
    for (int i = 0; i < kContrastSteps; ++i) {
        const float upper = contrastStepPosition(i + 1, contrast);
        const float start = static_cast<float>(a.left) + (lower > 0.0f ? lower : 0.0f) * span;
        const float end = fminf(static_cast<float>(a.left) + upper * span, static_cast<float>(a.right));
        if (px >= start && px < end)
            return patternHit(PatternElement::ContrastStep, i);
        lower = upper;
    }
    return patternHit(PatternElement::None);
}

// Pattern 2: the contrast scale; `stripColumn(x)` gives contrastStripHit for the strip's rows.
template <class StripColumn>
__host__ __device__ __forceinline__ PatternHit contrastScaleHit(int x, int y, const ContrastScaleArea& a,
                                                               StripColumn stripColumn)
{
    if (x < a.left || x >= a.right)
        return patternHit(PatternElement::None);
    const ScaleBand band = contrastScaleBand(y, a);
    if (band == ScaleBand::Marker)
        return patternHit(PatternElement::Marker);
    return band == ScaleBand::Strip ? stripColumn(x) : patternHit(PatternElement::None);
}

// Pattern 3: the colour-tone targets panel.
__host__ __device__ __forceinline__ PatternHit toneTargetsHit(int x, int y, int H, const ToneTargetsArea& a)
{
    const int depth = H - y;
    const int frameDepth = a.oy + (a.globalBand ? 2 * (a.b + a.s) : a.b + a.s);
    if (x < a.x0 - a.s || x >= a.x1 + a.s || depth <= a.oy || depth > frameDepth)
        return patternHit(PatternElement::None);
    if (x < a.x0 || x >= a.x1)
        return patternHit(PatternElement::Panel);
    if (depth > a.oy + a.s && depth <= a.oy + a.b) {
        const int firstCut = a.x0 + 2 * a.h / 3;
        const int secondCut = a.x0 + 4 * a.h / 3;
        if ((x >= firstCut - a.g && x < firstCut + a.g) || (x >= secondCut - a.g && x < secondCut + a.g))
            return patternHit(PatternElement::Panel);
        return patternHit(PatternElement::Target, x < firstCut ? 0 : (x < secondCut ? 1 : 2));
    }
    if (a.globalBand && depth > a.oy + a.b + a.s && depth <= a.oy + a.s + 2 * a.b)
        return patternHit(PatternElement::GlobalTarget);
    return patternHit(PatternElement::Panel);
}

// Pattern 4: the chart or Munsell panel.
__host__ __device__ __forceinline__ PatternHit patchGridHit(int x, int y, int H, const PatchGridArea& a)
{
    const int depth = H - y;
    if (x < a.ox || x >= a.right || depth <= a.oy || depth > a.panelDepth)
        return patternHit(PatternElement::None);
    const int across = x - a.ox - a.s;
    const int down = depth - a.oy - a.s;
    if (across < 0 || down < 0)
        return patternHit(PatternElement::Panel);
    const int column = across / (a.u + a.s);
    const int row = down / (a.p + a.s);
    if (across % (a.u + a.s) >= a.u || down % (a.p + a.s) >= a.p || column >= a.cols || row >= a.rows)
        return patternHit(PatternElement::Panel);
    return patternHit(PatternElement::Patch, row * a.cols + column);
}

// Pattern 1: the grey ramp.
__host__ __device__ __forceinline__ PatternHit greyRampHit(int x, int y, const GreyRampArea& a)
{
    if (x < a.left || x > a.right || y < a.bottom || y >= a.top)
        return patternHit(PatternElement::None);
    return patternHit(PatternElement::RampColumn, x);
}

// The element pixel (x, y) shows. The patterns are drawn in the order ramp, chart, targets,
// contrast scale, each over the ones before: asked latest first, the first that covers the
// pixel answers.
template <class StripColumn>
__host__ __device__ __forceinline__ PatternHit visiblePattern(int x, int y, const PatternLayout& L,
                                                             StripColumn stripColumn)
{
    if (L.scale) {
        const PatternHit hit = contrastScaleHit(x, y, L.scaleArea, stripColumn);
        if (hit.element != PatternElement::None)
            return hit;
    }
    if (L.targets) {
        const PatternHit hit = toneTargetsHit(x, y, L.height, L.targetsArea);
        if (hit.element != PatternElement::None)
            return hit;
    }
    if (L.grid) {
        const PatternHit hit = patchGridHit(x, y, L.height, L.gridArea);
        if (hit.element != PatternElement::None)
            return hit;
    }
    return L.ramp ? greyRampHit(x, y, L.rampArea) : patternHit(PatternElement::None);
}

__host__ __device__ __forceinline__ PatternHit visiblePattern(int x, int y, const PatternLayout& L,
                                                             const ContrastSettings& contrast)
{
    return visiblePattern(x, y, L, [&](int column) { return contrastStripHit(column, L.scaleArea, contrast); });
}

// An element's colour, through the look as its pattern asks (not for PatternElement::None).
__host__ __device__ __forceinline__ float3 elementColour(PatternHit hit, const PatternLayout& L,
                                                        const OndrelleModulesSettings& s, SplineTable table)
{
    switch (hit.element) {
    case PatternElement::Marker:
        return make_float3(kContrastMarkerRed, 0.0f, 0.0f);
    case PatternElement::ContrastStep:
        return grey3(linearToAcescct(contrastStepValue(hit.index)));
    case PatternElement::Target:
        return targetColour(hit.index, s.dominantColors, table);
    case PatternElement::GlobalTarget:
        return globalTargetColour(s.dominantColors, table);
    case PatternElement::Patch:
        return patchThroughLook(patchReference(L.gridArea.option, s.gui.patches3dSaturation,
                                               hit.index / L.gridArea.cols, hit.index % L.gridArea.cols),
                                s, table);
    case PatternElement::RampColumn:
        return rampColour(static_cast<float>(hit.index) / static_cast<float>(L.width), s, table);
    default:
        return grey3(kPanelGrey);
    }
}

// The pixel's colour after the patterns.
__host__ __device__ __forceinline__ float3 paintPatterns(int x, int y, float3 start, const PatternLayout& L,
                                                        const OndrelleModulesSettings& s, SplineTable table)
{
    const PatternHit hit = visiblePattern(x, y, L, s.contrast);
    return hit.element == PatternElement::None ? start : elementColour(hit, L, s, table);
}

} // namespace Vexa::gui
