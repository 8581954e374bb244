#pragma once
// The reference colours the colour-chart and Munsell patterns paint (ACEScct code values), one
// declaration for the GPU's constant memory and for host code. Their sources, derivation and
// index order: ReferenceTables/README.md.

namespace Vexa::gui {

constexpr int kChartPatches = 18;
constexpr int kChartSaturations = 9;
constexpr int kMunsellChromas = 4;
constexpr int kMunsellValues = 11;
constexpr int kMunsellHues = 10;

#if defined(__CUDACC__)
#define ONDRELLE_REFERENCE_TABLE __constant__
#else
#define ONDRELLE_REFERENCE_TABLE inline constexpr
#endif

// [patch][saturation step]: column 4 is the published patch.
ONDRELLE_REFERENCE_TABLE float colorChecker_sat_col[kChartPatches][kChartSaturations][3] = {
#include "ReferenceTables/ColorCheckerSatCol.inc"
};

// [chroma step][value row, darkest first][hue column].
ONDRELLE_REFERENCE_TABLE float munsell_sat_light_hue[kMunsellChromas][kMunsellValues][kMunsellHues][3] = {
#include "ReferenceTables/MunsellSatLightHue.inc"
};

ONDRELLE_REFERENCE_TABLE float munsellGreen_sat_light_hue[kMunsellChromas][kMunsellValues][kMunsellHues][3] = {
#include "ReferenceTables/MunsellGreenSatLightHue.inc"
};

#undef ONDRELLE_REFERENCE_TABLE

} // namespace Vexa::gui
