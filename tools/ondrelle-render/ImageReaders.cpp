/*
 * Opens OpenImageIO readers for the renderer and chooses between OpenEXR's core and C++ readers.
 * Every open is made one at a time behind a mutex, because the reader choice is a process-wide
 * attribute that is set just before each open. openPixelReader starts with the core reader and
 * reopens the file with the C++ reader for multi-part, tiled or deep files. For an uncompressed
 * file it flags that lastStoredChunkProblem must follow the read.
 */
#include "ImageReaders.h"

#include <mutex>
#include <string_view>
#include <vector>

namespace Vexa::Render {
namespace {

bool isExr(const OIIO::ImageInput& input) { return std::string_view(input.format_name()) == "openexr"; }

bool storedUncompressed(const OIIO::ImageSpec& header) { return header.get_string_attribute("compression") == "none"; }

}  // namespace

std::unique_ptr<OIIO::ImageInput> openImageReader(const std::string& path, ExrReader exrReader) {
  static std::mutex choosingReader;
  const std::lock_guard<std::mutex> lock(choosingReader);
  OIIO::attribute("openexr:core", exrReader == ExrReader::CoreLibrary ? 1 : 0);
  return OIIO::ImageInput::open(path);
}

PixelReader openPixelReader(const std::string& path) {
  PixelReader reader{openImageReader(path, ExrReader::CoreLibrary)};
  if (!reader.input || !isExr(*reader.input)) return reader;
  // Seeking part 1 fails on a single-part file, and that failure is the test. Its message is
  // fetched and dropped so it cannot later pass as a read error.
  const bool singlePart = !reader.input->seek_subimage(1, 0);
  (void)reader.input->geterror();  // the failed seek's message, when single
  // If the seek back to the first part fails, the file is opened again with the C++ reader.
  if (!reader.input->seek_subimage(0, 0)) return PixelReader{openImageReader(path, ExrReader::CppLibrary)};
  const OIIO::ImageSpec& header = reader.input->spec();
  const bool uncompressed = storedUncompressed(header);
  const bool coreSuffices = singlePart && header.tile_width == 0 && !header.deep;
  if (!coreSuffices) return PixelReader{openImageReader(path, ExrReader::CppLibrary)};
  reader.checkLastStoredChunk = uncompressed;
  return reader;
}

std::string lastStoredChunkProblem(const std::string& path, const OIIO::ImageSpec& header) {
  const std::unique_ptr<OIIO::ImageInput> checker = openImageReader(path, ExrReader::CppLibrary);
  if (!checker) return "the file cannot be opened a second time";
  // A scanline file stores its lines top down or bottom up (OpenImageIO does not say which), so
  // the chunk stored last holds the first line or the last.
  std::vector<float> line(static_cast<std::size_t>(header.width) * header.nchannels);
  // Both end lines are read, since the chunk stored last may hold either one. With a height of 1,
  // the same line is read twice.
  for (const int y : {header.y, header.y + header.height - 1})
    if (!checker->read_scanlines(0, 0, y, y + 1, 0, 0, header.nchannels, OIIO::TypeDesc::FLOAT, line.data())) {
      std::string reason = checker->geterror();
      return reason.empty() ? std::string("a line is cut short") : reason;
    }
  return {};
}

}  // namespace Vexa::Render
