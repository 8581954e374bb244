#pragma once

#include <OpenImageIO/imageio.h>

#include <memory>
#include <string>

namespace Vexa::Render {

// OpenImageIO has two OpenEXR readers: OpenEXR's C++ library, which converts an uncompressed
// file's samples one function call at a time, and OpenEXR's core library, which copies them in
// bulk for about a third of the processor time (0.3 s less per UHD frame, time a frame pipeline
// would otherwise take from the render). The core reader does not notice an uncompressed file
// whose last stored chunk is cut short; the C++ reader does.
enum class ExrReader { CoreLibrary, CppLibrary };

// Opens `path` with the reader OpenImageIO finds for it, OpenEXR files with `exrReader`. Null
// on failure, with the reason in OIIO::geterror(). OpenImageIO chooses its OpenEXR reader from a
// process-wide setting when a reader is created, so every reader this program opens is opened
// here, one at a time.
std::unique_ptr<OIIO::ImageInput> openImageReader(const std::string& path, ExrReader exrReader);

// A reader for the pixels of `path`'s first image. Single-part scanline OpenEXR files are read
// through the core library, others (tiled, deep, several parts) through the C++ library. Null
// input on failure, as above.
struct PixelReader {
  std::unique_ptr<OIIO::ImageInput> input;
  // The core reader reads an uncompressed file: call lastStoredChunkProblem after reading.
  bool checkLastStoredChunk = false;
};
PixelReader openPixelReader(const std::string& path);

// Whether the chunk an uncompressed single-part scanline OpenEXR file stores last is whole, read
// by the C++ reader: the reason when it is not, "" when it is.
std::string lastStoredChunkProblem(const std::string& path, const OIIO::ImageSpec& header);

}  // namespace Vexa::Render
