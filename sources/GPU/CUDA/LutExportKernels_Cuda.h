#pragma once
// The lattice of a LUT export: every point's code values in the selected colour space, brought
// into the working encoding as the entry stage brings image pixels, laid out as an image of
// N² × N pixels (Modules/LutExport/LutLattice.h).

#include <cuda_runtime.h>

#include "Settings/OndrelleModulesSettings.h"

namespace Vexa {

// Queues k_LUTExportModule on `stream` in 32 x 32 blocks over the N² × N lattice image in
// `lattice` (N³ float4) and returns cudaGetLastError().
cudaError_t launchLutExportLattice(int size, float4* lattice, const OndrelleModulesSettings& settings,
                                   cudaStream_t stream);

} // namespace Vexa
