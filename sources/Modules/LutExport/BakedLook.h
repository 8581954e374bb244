#pragma once
// The look evaluated on a LUT lattice, ready to be written: N³ entries in .cube order.

#include "Lut/CubeLut.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vexa {

struct BakedLook {
    std::int32_t size = 0;
    std::string colourSpace; // the option text of the i/o colour space
    std::vector<CubeRgb> entries;
};

} // namespace Vexa
