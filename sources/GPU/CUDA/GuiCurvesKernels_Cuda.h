#pragma once
// The curves canvas: k_GUICurvesRenderAndDraw draws the look's transfer curves on an n × n grey
// canvas straight into a surface, one thread per canvas pixel in 16 x 16 blocks. The launcher
// returns cudaGetLastError() for the caller's error check.

#include <cuda_runtime.h>

#include "Settings/OndrelleModulesSettings.h"

namespace Vexa {

constexpr int kCanvasBlockSide = 16;

cudaError_t launchGuiCurves(int width, int height, const OndrelleModulesSettings& settings, const float* splineTable,
                            int splineCount, cudaSurfaceObject_t destination, cudaStream_t stream);

} // namespace Vexa
