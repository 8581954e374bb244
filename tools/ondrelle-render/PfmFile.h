#pragma once

#include "Image.h"

#include <ostream>

namespace Vexa::Render {

// Portable float map, colour ("PF"): little-endian float RGB, rows bottom to top. Written by
// hand because this OpenImageIO reads the format but cannot write it; alpha is dropped, as the
// format has none. Returns false when the stream fails.
bool writePfm(std::ostream& out, const RgbaImage& image);

}  // namespace Vexa::Render
