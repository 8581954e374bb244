#pragma once
// Shared pieces of the colour tone curves tests: the block at the module's defaults and the
// shipped spline table.

#include "Modules/DominantColors/DominantColorsMath.h"

#include <vector>

namespace Vexa::test {

DominantColorsSettings defaultToneCurves();

// The bundle's table as the module hands it on: three floats per entry.
const std::vector<float>& shippedSplineTable();
int shippedSplineCount();

float3 grey(float v);
float3 toneCurves(float3 v, const DominantColorsSettings& s);

} // namespace Vexa::test
