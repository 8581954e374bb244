#pragma once

#include "Image.h"

#include <string>

namespace Vexa::Render {

// The display rendering of an ACEScct image: ACEScct -> ACES2065-1 -> ACES SDR video output
// transform -> CIE XYZ D65 -> sRGB display encoding, all OpenColorIO built-in transforms.
// Returns display code values (0..1 after the output transform), alpha kept.
RgbaImage acesCctToSrgbDisplay(const RgbaImage& acesCct);

// Writes that rendering as an 8-bit RGB image (PNG by its name). Throws a file error naming
// the file.
void writeDisplayPreview(const std::string& path, const RgbaImage& acesCct);

}  // namespace Vexa::Render
