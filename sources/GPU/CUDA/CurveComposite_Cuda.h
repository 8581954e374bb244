#pragma once
// The curve composite: the image shrinks into the band right of the curves, the curves canvas
// is drawn at min(width, height) and scaled by the Lanczos filter into the freed band at the
// left, vertically centred.

#include <cuda_runtime.h>

#include <optional>

#include "CompositeKernels_Cuda.h"
#include "CompositingTextures_Cuda.h"
#include "Filters/LanczosFilter_Cuda.h"
#include "Settings/OndrelleModulesSettings.h"

namespace Vexa {

struct CurveCompositeGeometry {
    bool fits = false;   // the offset and scale leave room for the image beside the canvas
    float2 shrinkScale;  // the image, resampled in place
    float2 shrinkOffset;
    PixelRect image;     // where the shrunken image lands
    int canvasEdge = 0;  // n = min(width, height): the canvas as drawn
    int largestEdge = 0; // m = max(width, height)
    float canvasSide = 0.0f; // its side once scaled into the image
    float2 canvasScale;
    float2 canvasOffset;
};

// The image shrinks by s = 1 - scaleFactor - 2 offsetWidth / width into the band from
// scaleFactor·width + offsetWidth to width - offsetWidth, vertically centred. The canvas becomes
// a square of side scaleFactor·width at the left margin offsetWidth, vertically centred: in a
// landscape frame its side never exceeds the height, and in a portrait frame it fills the freed
// band's width, never reaching the shrunken image.
CurveCompositeGeometry curveCompositeGeometry(int width, int height, float scaleFactor, int offsetWidth);

// What every overlay composite shares (the cube view's too): a square canvas of canvasEdge
// texels, read through `canvas` (texel coordinates, zero outside), is scaled to the geometry's
// side at its place, and `out`, the working image (width × height), becomes the shrunken image
// in its band, black in the freed bands, with the scaled canvas added to the colour channels
// (alpha 1).
void composeOverlay(CompositingTextures& textures, const CurveCompositeGeometry& g, cudaTextureObject_t canvas,
                    int canvasEdge, cudaStream_t stream, int width, int height, float4* out);

// Shrinks `out` (the working image, width × height) and lays the curves canvas of `settings`
// beside it, in two steps:
// - the geometry, once the compositing textures are there; without them it logs "Skipping curve
//   composite: GPU is out of memory" at warning level, and when the offset and scale leave no
//   room for the image that it is skipped, and answers nothing (the image stays as it is);
std::optional<CurveCompositeGeometry> prepareCurveComposite(CompositingTextures& textures,
                                                            const OndrelleModulesSettings& settings, int width,
                                                            int height);
// - the canvas drawn and composed beside the shrunken image, every pixel of `out` written with
//   alpha 1 (launch errors are thrown).
void drawCurveComposite(CompositingTextures& textures, const CurveCompositeGeometry& g, cudaStream_t stream,
                        const OndrelleModulesSettings& settings, const float* splineTable, int splineCount, int width,
                        int height, float4* out);
// Both.
void runCurveComposite(CompositingTextures& textures, cudaStream_t stream, const OndrelleModulesSettings& settings,
                       const float* splineTable, int splineCount, int width, int height, float4* out);

} // namespace Vexa
