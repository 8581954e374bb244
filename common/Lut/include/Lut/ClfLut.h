#pragma once
// A 3D lattice written as an Academy/ASC Common LUT Format file (CLF 3): one ProcessList holding
// one LUT3D node with 32-bit float input and output and tetrahedral interpolation, which
// OpenColorIO and other colour pipelines read natively.

#include "Lut/CubeLut.h"

#include <iosfwd>

namespace Vexa {

// Writes a 3D record as CLF and returns the resulting status (0 on success), as CubeLut::write
// does for a stream: a record whose status is not 0 writes nothing and returns that status, a
// 1D record writes nothing and returns CubeStatus::BadSize, a failing stream gives
// CubeStatus::WriteFailed. The title becomes the ProcessList's name, the colour-space text its
// description. Entries are written blue fastest, as CLF orders a LUT3D array, with every float
// digit needed to read it back exactly.
int writeClf(const CubeLut& lut, std::ostream& out);

} // namespace Vexa
