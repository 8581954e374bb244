#pragma once

#include "Image.h"

#include <string>

namespace Vexa::Render {

// The plug-in renders images of at most this many pixels on each side.
inline constexpr int kMaxImageEdge = 16384;

// Any format OpenImageIO reads, from a regular file only. Grey gives R = G = B; without an alpha
// channel alpha is 1. The data window is the image. The header is checked against
// kMaxImageEdge and, for formats that store samples plainly, against the file's size before
// anything is allocated. Throws a file error naming the file and the reason.
RgbaImage readImage(const std::string& path);

enum class SampleFormat { Float, UInt8 };

// The EXR compression written when none is asked for. Float pixels with grain keep little for
// the lossless compressions to find (piz saves about a fifth, zip and zips a few per cent) at
// four to seven times the processor time of storing them plainly, which on a frame pipeline
// is taken from the render; so the samples are stored as they are.
inline constexpr const char* kDefaultExrCompression = "none";

// Lets OpenImageIO, and the OpenEXR library under it, use every core of the machine to
// compress and decompress.
void useAllCoresForImageFiles();

// Writes through a short-named temporary file beside the target (never through a symbolic link
// at the target), checks it (every write, then the header read back) and renames it, so a
// failed write (a full disk) never leaves a truncated image or destroys an earlier one.
// Formats without alpha (PFM) get RGB; formats without float samples get the nearest integer
// type OpenImageIO offers.
// withAlpha = false writes RGB only. EXR files get `exrCompression` (an OpenEXR compression
// name). Throws a file error naming the file.
void writeImage(const std::string& path, const RgbaImage& image, SampleFormat format, bool withAlpha = true,
                const std::string& exrCompression = kDefaultExrCompression);

}  // namespace Vexa::Render
