#include "CurveComposite_Cuda.h"

#include "Errors/CudaErrorCheck.h"
#include "GuiCurvesKernels_Cuda.h"
#include "Filters/LanczosFilter_Cuda.h"
#include "Kernels/SpatialKernels_Cuda.h"
#include "Log/LogMessage.h"

#include <algorithm>
#include <cmath>

namespace Vexa {

namespace {

// Lanczos-3 reaches three output pixels past a scaled source's edge; beyond that every tap
// reads the canvas texture's zero border.
constexpr int kLanczosReach = 4;

} // namespace

CurveCompositeGeometry curveCompositeGeometry(int width, int height, float scaleFactor, int offsetWidth)
{
    CurveCompositeGeometry g;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float s = 1.0f - scaleFactor - 2.0f * static_cast<float>(offsetWidth) / w;
    g.fits = s > 0.0f && scaleFactor > 0.0f && width > 0 && height > 0;
    g.shrinkScale = make_float2(s, s);
    g.shrinkOffset = make_float2((1.0f - s) * w - static_cast<float>(offsetWidth), (1.0f - s) * h / 2.0f);
    // The resampling writes output pixel (x, y) at (x + trunc(offset)); the source covers the
    // outputs up to s·size.
    const int left = static_cast<int>(g.shrinkOffset.x);
    const int bottom = static_cast<int>(g.shrinkOffset.y);
    g.image = PixelRect{left, bottom, left + static_cast<int>(std::lround(s * w)),
                        bottom + static_cast<int>(std::lround(s * h))};
    g.canvasEdge = std::min(width, height);
    g.largestEdge = std::max(width, height);
    g.canvasSide = std::min(scaleFactor * w, h);
    const float scale = g.canvasEdge > 0 ? g.canvasSide / static_cast<float>(g.canvasEdge) : 0.0f;
    g.canvasScale = make_float2(scale, scale);
    g.canvasOffset = make_float2(static_cast<float>(offsetWidth), (h - g.canvasSide) / 2.0f);
    return g;
}

namespace {

// The pixels of [0, size) that a resampling writes along an axis: its outputs below `outputs`,
// each stored `shift` further on where that lands inside.
void storedSpan(int outputs, int shift, int size, int& begin, int& end)
{
    begin = std::max(0, shift);
    end = std::min(size, outputs + shift);
}

PixelRect storedRect(int outputsX, int outputsY, float2 offset, int width, int height)
{
    PixelRect r{};
    storedSpan(outputsX, static_cast<int>(offset.x), width, r.x0, r.x1);
    storedSpan(outputsY, static_cast<int>(offset.y), height, r.y0, r.y1);
    return r;
}

PixelRect intersection(PixelRect a, PixelRect b)
{
    return PixelRect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

} // namespace

void composeOverlay(CompositingTextures& textures, const CurveCompositeGeometry& g, cudaTextureObject_t canvas,
                    int canvasEdge, cudaStream_t stream, int width, int height, float4* out)
{
    const cudaSurfaceObject_t pass = textures.lanczosPass().surface();
    TexSurf& scaled = textures.largest();
    const float scale = canvasEdge > 0 ? g.canvasSide / static_cast<float>(canvasEdge) : 0.0f;
    // The resampling writes output (x, y) at (x, y) + offset and skips what lands outside its
    // launch: a launch that ends just past the canvas computes only the canvas's pixels, and
    // the composite reads only those, the rest of the surface counting as clear.
    const int extent = static_cast<int>(std::ceil(g.canvasSide)) + kLanczosReach;
    const int reachX = std::min(g.largestEdge, static_cast<int>(g.canvasOffset.x) + extent);
    const int reachY = std::min(g.largestEdge, static_cast<int>(g.canvasOffset.y) + extent);
    ONDRELLE_CHECK_CUDA(launchLanczosFromTexture(reachX, reachY, canvas, canvasEdge, pass, scaled.surface(),
                                                 make_float2(scale, scale), g.canvasOffset, stream));
    // The image's shrink: its horizontal pass read from the frame, its vertical pass finished
    // by the composite for the pixels of the image's rectangle only, the intermediate being
    // free again once the canvas is scaled.
    ONDRELLE_CHECK_CUDA(launchLanczosHorizontalFromBuffer(width, height, out, width, height, pass, g.shrinkScale,
                                                          g.shrinkOffset, stream));
    // The shrunken image where the resampling stores it inside its rectangle, black around it.
    const ShrunkImage image{pass,
                            height,
                            g.shrinkScale.y,
                            static_cast<int>(g.shrinkOffset.x),
                            static_cast<int>(g.shrinkOffset.y),
                            intersection(g.image, storedRect(width, height, g.shrinkOffset, width, height))};
    const PixelRect canvasRect = storedRect(reachX, reachY, g.canvasOffset, reachX, reachY);
    ONDRELLE_CHECK_CUDA(launchComposeOverlay(width, height, image, scaled.surface(), canvasRect, out, stream));
}

std::optional<CurveCompositeGeometry> prepareCurveComposite(CompositingTextures& textures,
                                                            const OndrelleModulesSettings& settings, int width,
                                                            int height)
{
    if (!textures.ensure(width, height)) {
        logMessage("Skipping curve composite: GPU is out of memory", LogLevel::warning);
        return std::nullopt;
    }
    const CurveCompositeGeometry g =
        curveCompositeGeometry(width, height, settings.gui.scaleFactor, settings.gui.offsetWidth);
    if (!g.fits) {
        logMessage("Skipping curve composite: the offset and scale leave no room for the image", LogLevel::warning);
        return std::nullopt;
    }
    return g;
}

void drawCurveComposite(CompositingTextures& textures, const CurveCompositeGeometry& g, cudaStream_t stream,
                        const OndrelleModulesSettings& settings, const float* splineTable, int splineCount, int width,
                        int height, float4* out)
{
    TexSurf& canvas = textures.smallest();
    ONDRELLE_CHECK_CUDA(
        launchGuiCurves(g.canvasEdge, g.canvasEdge, settings, splineTable, splineCount, canvas.surface(), stream));
    composeOverlay(textures, g, canvas.texture(), g.canvasEdge, stream, width, height, out);
}

void runCurveComposite(CompositingTextures& textures, cudaStream_t stream, const OndrelleModulesSettings& settings,
                       const float* splineTable, int splineCount, int width, int height, float4* out)
{
    if (const auto g = prepareCurveComposite(textures, settings, width, height))
        drawCurveComposite(textures, *g, stream, settings, splineTable, splineCount, width, height, out);
}

} // namespace Vexa
