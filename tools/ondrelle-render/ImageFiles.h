#pragma once

#include "Image.h"

#include <string>

namespace Vexa::Render {

// Any format OpenImageIO reads. Grey gives R = G = B; without an alpha channel alpha is 1.
// The data window is the image. Throws a file error naming the file.
RgbaImage readImage(const std::string& path);

enum class SampleFormat { Float, UInt8 };

// Writes through a temporary file beside the target and renames it, so a failed write never
// leaves a truncated image or destroys an earlier one. Formats without alpha (PFM) get RGB;
// formats without float samples get the nearest integer type OpenImageIO offers.
// withAlpha = false writes RGB only. Throws a file error naming the file.
void writeImage(const std::string& path, const RgbaImage& image, SampleFormat format, bool withAlpha = true);

}  // namespace Vexa::Render
