#pragma once

#include "Image.h"

#include <string>

namespace Vexa::Render {

// Any format OpenImageIO reads. Grey gives R = G = B; without an alpha channel alpha is 1.
// The data window is the image. Throws a file error naming the file.
RgbaImage readImage(const std::string& path);

enum class SampleFormat { Float, UInt8 };

// The EXR compression written when none is asked for: lossless, and for float pixels with
// grain both the smallest and the cheapest to write of the lossless ones that save space
// (zip and zips take more time for larger files; rle and none save nothing on float data).
inline constexpr const char* kDefaultExrCompression = "piz";

// Lets OpenImageIO, and the OpenEXR library under it, use every core of the machine to
// compress and decompress.
void useAllCoresForImageFiles();

// Writes through a temporary file beside the target and renames it, so a failed write never
// leaves a truncated image or destroys an earlier one. Formats without alpha (PFM) get RGB;
// formats without float samples get the nearest integer type OpenImageIO offers.
// withAlpha = false writes RGB only. EXR files get `exrCompression` (an OpenEXR compression
// name). Throws a file error naming the file.
void writeImage(const std::string& path, const RgbaImage& image, SampleFormat format, bool withAlpha = true,
                const std::string& exrCompression = kDefaultExrCompression);

}  // namespace Vexa::Render
