#pragma once
// One node of the colour volume view's lattice pushed through the look: the image path's
// stages in the image path's order and with its mathematics, minus everything spatial and the
// colour transforms at both ends. Shared by the instance kernel and the tests.

#include <cuda_runtime.h>

#include "Modules/ColorManagement/ColorManagementMath.h"
#include "Modules/Common/ColorMath.h"
#include "Modules/Contrast/ContrastMath.h"
#include "Modules/DominantColors/DominantColorsMath.h"
#include "Modules/Effects/EffectsMath.h"
#include "Modules/TF3D/TF3DLattice.h"
#include "Modules/TF3D/TF3DSatRolloff.h"
#include "Settings/OndrelleModulesSettings.h"
#include "VoxelInstance.h"

namespace Vexa {

// What the look needs besides the settings, made once per frame: the contrast curve and the
// tone-curve frame (which carries the spline table) as the 1D stage gets them.
struct VoxelLookCurves {
    ContrastCurve contrast;
    ToneCurveFrame toneCurves;
    bool toneCurvesActive;
};

inline VoxelLookCurves makeVoxelLookCurves(const OndrelleModulesSettings& s, const float* splineTable, int splineCount)
{
    VoxelLookCurves curves{};
    curves.contrast = s.contrast.contrast_enabled ? makeContrastCurve(s.contrast) : ContrastCurve{};
    curves.toneCurves = makeToneCurveFrame(s.dominantColors, SplineTable{splineTable, splineCount});
    curves.toneCurvesActive = toneCurvesSectionActive(s.dominantColors, curves.toneCurves);
    return curves;
}

// Colour of lattice node index i of an n-node axis: ACEScct code values 0 ... 1.
__host__ __device__ __forceinline__ float voxelNodeCoordinate(int i, int n)
{
    return static_cast<float>(i) / static_cast<float>(n - 1);
}

// The look applied to ACEScct colour c. Exposure and flare always apply (the view shows them
// even while the contrast module is off); `table` is the smoothed 3D table of the render's
// settings, read as the image's 3D stage reads it.
template <class Table>
__host__ __device__ __forceinline__ float3 voxelLookColor(float3 c, const OndrelleModulesSettings& s,
                                                          const VoxelLookCurves& curves, const Table& table,
                                                          int tableSize)
{
    const float exposure = s.contrast.contrast_exposure;
    const float flare = s.contrast.contrast_flare;
    float3 v = make_float3(exposureFlare(c.x, exposure, flare), exposureFlare(c.y, exposure, flare),
                           exposureFlare(c.z, exposure, flare));
    // The image path runs the 3D stages on the switch's lowest bit.
    const bool tf3DOn = (s.tf3D.enabled & 1) != 0;
    if (tf3DOn)
        v = rgbOf(tf3d::latticeExecPixel(table, tableSize, withAlpha(v, 1.0f), s.tf3D));
    if (s.contrast.contrast_enabled)
        v = contrastPixel(v, s.contrast, curves.contrast);
    if (curves.toneCurvesActive)
        v = dominantColorsPixel(v, s.dominantColors, curves.toneCurves);
    if (tf3DOn)
        v = tf3d::switchedOnSaturationRolloff(v, s.tf3D);
    if (s.effects.effects_enabled)
        v = rgbOf(effects::effectsPixel(withAlpha(v, 1.0f), s.effects));
    return v;
}

// The instance of node (i, j, k) of an n-node lattice: drawn at the colour moved toward where
// the look sends it by the view's blend.
template <class Table>
__host__ __device__ __forceinline__ VoxelInstance voxelInstanceAt(int i, int j, int k, int n,
                                                                  const OndrelleModulesSettings& s,
                                                                  const VoxelLookCurves& curves, const Table& table,
                                                                  int tableSize)
{
    const float3 c = make_float3(voxelNodeCoordinate(i, n), voxelNodeCoordinate(j, n), voxelNodeCoordinate(k, n));
    const float3 t = voxelLookColor(c, s, curves, table, tableSize);
    const float b = s.gui.cubeBlendAll;
    VoxelInstance instance;
    instance.position = make_float3(c.x + b * (t.x - c.x), c.y + b * (t.y - c.y), c.z + b * (t.z - c.z));
    instance.color = c;
    instance.scale = 1.0f;
    instance.gridIndex = i + j + k;
    return instance;
}

} // namespace Vexa
