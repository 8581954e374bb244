#include "ImageFiles.h"

#include "ImageReaders.h"
#include "PfmFile.h"
#include "RenderError.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include "Platform/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <thread>

namespace Vexa::Render {
namespace {

// OpenImageIO keeps an error per reader or writer and one per thread; a failure may leave
// either empty, and a file error must still say what went wrong.
std::string oiioReason(const std::string& ownError, const std::string& fallback) {
  std::string message = ownError.empty() ? OIIO::geterror() : ownError;
  while (!message.empty() && message.back() == '\n') message.pop_back();
  return message.empty() ? fallback : message;
}

bool hasExtension(const std::string& path, std::string_view extension) {
  std::string found = std::filesystem::path(path).extension().string();
  for (char& c : found) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return found == extension;
}

// Formats that keep float samples; the others get 16-bit integers, which OpenImageIO narrows
// further where a format needs it. (Asked for float, this OpenImageIO's PNM writer produces a
// broken file instead of converting.)
bool storesFloat(std::string_view formatName) { return formatName == "openexr" || formatName == "tiff"; }

// Anything but a regular file is refused before a reader opens it: a FIFO blocks the open and
// a device such as /dev/zero never ends.
void requireRegularFile(const std::string& path, std::uintmax_t& size) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    throw fileError("cannot read \"" + path + "\": " + std::strerror(errno));
  if (!S_ISREG(status.st_mode))
    throw fileError("cannot read \"" + path + "\": not a regular file (a folder, device or FIFO)");
  size = static_cast<std::uintmax_t>(status.st_size);
}

// Formats whose pixels are stored as they are: the file holds at least every sample.
bool storesSamplesPlain(const OIIO::ImageInput& input, const OIIO::ImageSpec& header) {
  return std::string_view(input.format_name()) == "pnm" || header.get_string_attribute("compression") == "none";
}

// The header is checked before anything is allocated from it: a few hundred bytes may claim an
// image of gigabytes.
void checkHeader(const std::string& path, const OIIO::ImageInput& input, const OIIO::ImageSpec& header,
                 std::uintmax_t fileSize) {
  const auto fail = [&](const std::string& why) { return fileError("cannot read \"" + path + "\": " + why); };
  if (header.width <= 0 || header.height <= 0 || header.depth > 1 || header.nchannels <= 0)
    throw fail("not a 2D image with pixels");
  if (header.width > kMaxImageEdge || header.height > kMaxImageEdge)
    throw fail("the file says it is " + std::to_string(header.width) + "x" + std::to_string(header.height) +
               " pixels; the plug-in renders at most " + std::to_string(kMaxImageEdge) + " on each side");
  const std::uintmax_t samples = static_cast<std::uintmax_t>(header.width) * static_cast<std::uintmax_t>(header.height) *
                                 static_cast<std::uintmax_t>(header.nchannels);
  const std::uintmax_t bytes = samples * std::max<std::uintmax_t>(1, header.format.size());
  if (storesSamplesPlain(input, header) && fileSize < bytes)
    throw fail("the file is truncated: its header promises " + std::to_string(bytes) + " bytes of pixels, the file has " +
               std::to_string(fileSize) + " bytes");
}

// Headers, line offset tables and chunk headers beyond the samples themselves.
constexpr std::size_t kEncodingSlack = 1 << 16;

// What a written image must look like when read back.
struct WrittenImage {
  int width = 0;
  int height = 0;
  bool fullyRead = false;  // read every pixel back, not only the header
};

// Reads back the file at `path` and says what is wrong with it, or "" when it is what was
// written. The header catches a writer that stopped early on most formats; formats whose
// writers were not watched byte for byte are decoded entirely.
std::string verifyWritten(const std::string& path, const WrittenImage& expected) {
  auto input = openImageReader(path, ExrReader::CppLibrary);
  if (!input) return "the written file cannot be read back: " + oiioReason({}, "unknown reason");
  const OIIO::ImageSpec& header = input->spec();
  if (header.width != expected.width || header.height != expected.height)
    return "the written file reads back as " + std::to_string(header.width) + "x" + std::to_string(header.height);
  if (!expected.fullyRead) return {};
  std::vector<float> samples(static_cast<std::size_t>(header.width) * header.height * header.nchannels);
  if (!input->read_image(0, 0, 0, header.nchannels, OIIO::TypeDesc::FLOAT, samples.data()))
    return "the written file is incomplete: " + oiioReason(input->geterror(), "the file ends early (is the disk full?)");
  return {};
}

// The encoded file, or (for writers that only write to a named file) an empty buffer after
// writing to `temporaryPath` directly. Returns the reason on failure.
std::string encodeWithOiio(const std::string& path, const std::string& temporaryPath, const RgbaImage& image,
                           SampleFormat format, bool withAlpha, const std::string& exrCompression,
                           std::vector<unsigned char>& encoded, bool& inMemory) {
  // The format is chosen from the real name.
  auto output = OIIO::ImageOutput::create(path);
  if (!output) return oiioReason({}, "no image format for this file name");
  const bool alpha = withAlpha && output->supports("alpha");
  const OIIO::TypeDesc type = format == SampleFormat::UInt8        ? OIIO::TypeDesc::UINT8
                              : storesFloat(output->format_name()) ? OIIO::TypeDesc::FLOAT
                                                                   : OIIO::TypeDesc::UINT16;
  OIIO::ImageSpec header(image.width, image.height, alpha ? 4 : 3, type);
  if (alpha) header.alpha_channel = 3;
  if (std::string_view(output->format_name()) == "openexr") header.attribute("compression", exrCompression);
  // Encoded in memory where the writer allows it: every byte then reaches the disk through
  // checked writes, which some writers (PNG) do not do themselves.
  std::unique_ptr<OIIO::Filesystem::IOVecOutput> memory;
  inMemory = output->supports("ioproxy");
  if (inMemory) {
    // Room for the samples stored plainly and the file's tables: a growing buffer would copy a
    // UHD frame several times over while it is encoded.
    encoded.reserve(header.image_bytes() + header.image_bytes() / 64 + kEncodingSlack);
    memory = std::make_unique<OIIO::Filesystem::IOVecOutput>(encoded);
    output->set_ioproxy(memory.get());
  }
  if (!output->open(inMemory ? path : temporaryPath, header)) return oiioReason(output->geterror(), "cannot open");
  // The pixels stay four floats apart whichever channels are written.
  const bool written = output->write_image(OIIO::TypeDesc::FLOAT, image.pixels.data(), 4 * sizeof(float));
  const bool closed = output->close();
  if (!written || !closed) return oiioReason(output->geterror(), "the writer failed");
  return {};
}

}  // namespace

RgbaImage readImage(const std::string& path) {
  std::uintmax_t fileSize = 0;
  requireRegularFile(path, fileSize);
  PixelReader reader = openPixelReader(path);
  const std::unique_ptr<OIIO::ImageInput>& input = reader.input;
  if (!input) throw fileError("cannot read \"" + path + "\": " + oiioReason({}, "unknown image format"));
  const OIIO::ImageSpec header = input->spec();
  checkHeader(path, *input, header, fileSize);

  // Only the channels the renderer uses: a file may claim hundreds.
  const int channels = std::min(header.nchannels, 4);
  const std::size_t count = static_cast<std::size_t>(header.width) * header.height;
  const auto readFailure = [&] {
    return fileError("cannot read \"" + path + "\": " +
                     oiioReason(input->geterror(), "the file ends early or its pixels are damaged"));
  };
  const auto readChannels = [&](int first, int end, float* pixels) {
    if (!input->read_image(0, 0, first, end, OIIO::TypeDesc::FLOAT, pixels)) throw readFailure();
  };
  const auto confirmWholeFile = [&] {
    if (!reader.checkLastStoredChunk) return;
    const std::string problem = lastStoredChunkProblem(path, header);
    if (!problem.empty()) throw fileError("cannot read \"" + path + "\": the file ends early: " + problem);
  };
  const int alpha = header.alpha_channel;
  // RGBA files, the renderer's own among them, are already in the image's layout: read in place,
  // as a frame pipeline reads a frame per render.
  if (channels == 4 && alpha == 3) {
    RgbaImage image(header.width, header.height);
    readChannels(0, 4, image.pixels.data());
    confirmWholeFile();
    return image;
  }
  std::vector<float> samples(count * channels);
  readChannels(0, channels, samples.data());
  std::vector<float> farAlpha;
  if (alpha >= channels && alpha < header.nchannels) {
    farAlpha.resize(count);
    readChannels(alpha, alpha + 1, farAlpha.data());
  }
  confirmWholeFile();

  const bool colour = channels >= 3;
  RgbaImage image(header.width, header.height);
  for (std::size_t i = 0; i < count; ++i) {
    const float* in = samples.data() + i * channels;
    float* out = image.pixels.data() + i * 4;
    out[0] = in[0];
    out[1] = colour ? in[1] : in[0];
    out[2] = colour ? in[2] : in[0];
    out[3] = !farAlpha.empty() ? farAlpha[i] : alpha >= 0 && alpha < channels ? in[alpha] : 1.0f;
  }
  return image;
}

void useAllCoresForImageFiles() {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  OIIO::attribute("threads", cores);
  OIIO::attribute("exr_threads", cores);
}

void writeImage(const std::string& path, const RgbaImage& image, SampleFormat format, bool withAlpha,
                const std::string& exrCompression) {
  const auto fail = [&](const std::string& why) { return fileError("cannot write \"" + path + "\": " + why); };
  if (image.width <= 0 || image.height <= 0) throw fail("the image has no pixels");
  // The old file stays until the new one is complete and checked; a temporary name of a few
  // characters in the same folder, so the longest legal target name still works.
  Platform::AtomicFileWriter file(path);
  std::string error;
  if (!file.open(error)) throw fail(error);

  std::vector<unsigned char> encoded;
  bool inMemory = true;
  if (hasExtension(path, ".pfm")) {
    std::ostringstream bytes;
    if (!writePfm(bytes, image)) throw fail("cannot encode the image");
    const std::string text = std::move(bytes).str();
    encoded.assign(text.begin(), text.end());
  } else {
    error = encodeWithOiio(path, file.temporaryPath(), image, format, withAlpha, exrCompression, encoded, inMemory);
    if (!error.empty()) throw fail(error);
  }
  if (inMemory) {
    const std::string_view bytes(reinterpret_cast<const char*>(encoded.data()), encoded.size());
    if (!file.write(bytes, error)) throw fail(error);
  }
  error = verifyWritten(file.temporaryPath(), WrittenImage{image.width, image.height, !inMemory});
  if (!error.empty()) throw fail(error);
  if (!file.commit(error, encoded.size())) throw fail(error);
}

}  // namespace Vexa::Render
