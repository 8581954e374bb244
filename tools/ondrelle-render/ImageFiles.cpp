#include "ImageFiles.h"

#include "PfmFile.h"
#include "RenderError.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace Vexa::Render {
namespace {

std::string lastOiioError(const std::string& fallback) {
  std::string message = OIIO::geterror();
  while (!message.empty() && message.back() == '\n') message.pop_back();
  return message.empty() ? fallback : message;
}

std::filesystem::path temporaryPathFor(const std::filesystem::path& target) {
  std::filesystem::path temp = target;
  temp.replace_filename("." + target.filename().string() + ".partial-" + std::to_string(::getpid()));
  return temp;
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

// Each writer returns an empty string on success, else the reason.
std::string writePfmFile(const std::filesystem::path& temp, const RgbaImage& image) {
  std::ofstream out(temp, std::ios::binary);
  if (!out) return "cannot create the file";
  if (!writePfm(out, image)) return "write failed";
  out.close();
  return out ? std::string() : std::string("write failed");
}

std::string writeWithOiio(const std::string& path, const std::filesystem::path& temp, const RgbaImage& image,
                          SampleFormat format, bool withAlpha, const std::string& exrCompression) {
  // The format is chosen from the real name; the pixels go to the temporary file.
  auto output = OIIO::ImageOutput::create(path);
  if (!output) return lastOiioError("no image format for this file name");
  const bool alpha = withAlpha && output->supports("alpha");
  const OIIO::TypeDesc type = format == SampleFormat::UInt8        ? OIIO::TypeDesc::UINT8
                              : storesFloat(output->format_name()) ? OIIO::TypeDesc::FLOAT
                                                                   : OIIO::TypeDesc::UINT16;
  OIIO::ImageSpec header(image.width, image.height, alpha ? 4 : 3, type);
  if (alpha) header.alpha_channel = 3;
  if (std::string_view(output->format_name()) == "openexr") header.attribute("compression", exrCompression);
  if (!output->open(temp.string(), header)) return lastOiioError(output->geterror());
  // The pixels stay four floats apart whichever channels are written.
  const bool written = output->write_image(OIIO::TypeDesc::FLOAT, image.pixels.data(), 4 * sizeof(float));
  const bool closed = output->close();
  return written && closed ? std::string() : lastOiioError(output->geterror());
}

}  // namespace

RgbaImage readImage(const std::string& path) {
  auto input = OIIO::ImageInput::open(path);
  if (!input) throw fileError("cannot read \"" + path + "\": " + lastOiioError("unknown image format"));
  const OIIO::ImageSpec& header = input->spec();
  const int channels = header.nchannels;
  if (header.width <= 0 || header.height <= 0 || header.depth > 1 || channels <= 0)
    throw fileError("cannot read \"" + path + "\": not a 2D image with pixels");

  std::vector<float> samples(static_cast<std::size_t>(header.width) * header.height * channels);
  if (!input->read_image(0, 0, 0, channels, OIIO::TypeDesc::FLOAT, samples.data()))
    throw fileError("cannot read \"" + path + "\": " + lastOiioError(input->geterror()));

  const int alpha = header.alpha_channel;
  const bool colour = channels >= 3;
  RgbaImage image(header.width, header.height);
  const std::size_t count = static_cast<std::size_t>(header.width) * header.height;
  for (std::size_t i = 0; i < count; ++i) {
    const float* in = samples.data() + i * channels;
    float* out = image.pixels.data() + i * 4;
    out[0] = in[0];
    out[1] = colour ? in[1] : in[0];
    out[2] = colour ? in[2] : in[0];
    out[3] = alpha >= 0 && alpha < channels ? in[alpha] : 1.0f;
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
  const std::filesystem::path target(path);
  const std::filesystem::path temp = temporaryPathFor(target);
  const std::string error =
      hasExtension(path, ".pfm") ? writePfmFile(temp, image) : writeWithOiio(path, temp, image, format, withAlpha, exrCompression);
  std::error_code ignored;
  if (!error.empty()) {
    std::filesystem::remove(temp, ignored);
    throw fail(error);
  }
  std::error_code renamed;
  std::filesystem::rename(temp, target, renamed);
  if (renamed) {
    std::filesystem::remove(temp, ignored);
    throw fail(renamed.message());
  }
}

}  // namespace Vexa::Render
