#include "CurveComposite_Cuda.h"

#include "Errors/CudaErrorCheck.h"
#include "GuiCurvesKernels_Cuda.h"
#include "Kernels/SpatialKernels_Cuda.h"
#include "Log/LogMessage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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

void shrinkImageForOverlay(CompositingTextures& textures, LanczosFilter& lanczos, const CurveCompositeGeometry& g,
                           cudaStream_t stream, int width, int height, float4* out)
{
    TexSurf& full = textures.full();
    ONDRELLE_CHECK_CUDA(launchWriteBuffToSurface(width, height, out, full.surface(), stream));
    lanczos.setTransform(g.shrinkScale, g.shrinkOffset);
    lanczos.resampleInPlace(stream, full, textures.lanczosPass().surface());
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(float4);
    ONDRELLE_CHECK_CUDA(cudaMemcpy2DFromArrayAsync(out, rowBytes, full.array(), 0, 0, rowBytes,
                                                   static_cast<std::size_t>(height), cudaMemcpyDeviceToDevice, stream));
    // Clamping at the borders keeps the image's edges crisp, but every output beyond the
    // image's footprint repeats its edge: the freed bands are cleared for the canvas.
    ONDRELLE_CHECK_CUDA(launchClearOutsideRect(width, height, out, g.image, stream));
}

void addOverlayCanvas(CompositingTextures& textures, const CurveCompositeGeometry& g, cudaTextureObject_t canvas,
                      int canvasEdge, cudaStream_t stream, int width, int height, float4* out)
{
    TexSurf& scaled = textures.largest();
    const float scale = canvasEdge > 0 ? g.canvasSide / static_cast<float>(canvasEdge) : 0.0f;
    // Only the image's part of the m × m surface is added to the image.
    ONDRELLE_CHECK_CUDA(launchClearSurface(width, height, scaled.surface(), stream));
    // The resampling writes output (x, y) at (x, y) + offset and skips what lands outside its
    // launch: a launch that ends just past the canvas computes only the canvas's pixels, the
    // rest of the surface staying clear.
    const int extent = static_cast<int>(std::ceil(g.canvasSide)) + kLanczosReach;
    const int reachX = std::min(g.largestEdge, static_cast<int>(g.canvasOffset.x) + extent);
    const int reachY = std::min(g.largestEdge, static_cast<int>(g.canvasOffset.y) + extent);
    ONDRELLE_CHECK_CUDA(launchLanczosFromTexture(reachX, reachY, canvas, canvasEdge, textures.lanczosPass().surface(),
                                                 scaled.surface(), make_float2(scale, scale), g.canvasOffset, stream));
    ONDRELLE_CHECK_CUDA(launchAddFilter(width, height, scaled.surface(), out, stream));
}

void runCurveComposite(CompositingTextures& textures, LanczosFilter& lanczos, cudaStream_t stream,
                       const OndrelleModulesSettings& settings, const float* splineTable, int splineCount, int width,
                       int height, float4* out)
{
    if (!textures.ensure(width, height)) {
        logMessage("Skipping curve composite: GPU is out of memory", LogLevel::warning);
        return;
    }
    const CurveCompositeGeometry g =
        curveCompositeGeometry(width, height, settings.gui.scaleFactor, settings.gui.offsetWidth);
    if (!g.fits) {
        logMessage("Skipping curve composite: the offset and scale leave no room for the image", LogLevel::warning);
        return;
    }
    shrinkImageForOverlay(textures, lanczos, g, stream, width, height, out);
    TexSurf& canvas = textures.smallest();
    ONDRELLE_CHECK_CUDA(
        launchGuiCurves(g.canvasEdge, g.canvasEdge, settings, splineTable, splineCount, canvas.surface(), stream));
    addOverlayCanvas(textures, g, canvas.texture(), g.canvasEdge, stream, width, height, out);
}

} // namespace Vexa
