/*
 * Tests reading and writing images as RGBA floats through writeImage and readImage. It covers
 * exact round trips, EXR compression, RGB input getting opaque alpha, and errors carrying
 * ExitCode::File and the quoted path. It also checks that a failed write keeps the earlier file
 * and leaves nothing behind, that hostile or truncated inputs are refused with a reason, and that
 * symbolic links and long names are handled. smallImage supplies known pixels, and codeOf turns a
 * thrown RenderError into its exit code and message.
 */
#include "ImageFiles.h"
#include "RenderError.h"
#include "ScratchFolder.h"

#include <OpenImageIO/imageio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>

using namespace Vexa::Render;
using ::testing::HasSubstr;

namespace {

// A 5x3 RGBA image, so 60 samples.
RgbaImage smallImage() {
  RgbaImage image(5, 3);
  // i % 9 cycles through -0.25 to 0.75 in steps of 0.125, all exact in float. Because 9 and 4
  // share no factor, each channel sees varying values, for example sample 3 (alpha) is 0.125.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = 0.125f * static_cast<float>(i % 9) - 0.25f;
  return image;
}

// Returns Success when the action does not throw. Only RenderError is caught, and its message is
// copied out when asked for.
ExitCode codeOf(const std::function<void()>& action, std::string* message = nullptr) {
  try {
    action();
  } catch (const RenderError& error) {
    if (message) *message = error.what();
    return error.code();
  }
  return ExitCode::Success;
}

// EXR, TIFF and PFM must give back bit-equal floats, which is why exact equality is used rather
// than a tolerance.
TEST(ImageFiles, FloatFormatsRoundTripExactly) {
  ScratchFolder folder("roundtrip");
  const RgbaImage image = smallImage();
  for (const char* name : {"a.exr", "a.tif", "a.pfm"}) {
    writeImage(folder / name, image, SampleFormat::Float);
    const RgbaImage back = readImage(folder / name);
    ASSERT_EQ(back.width, image.width) << name;
    ASSERT_EQ(back.height, image.height) << name;
    const bool keepsAlpha = std::string(name) != "a.pfm";  // PFM has no alpha channel: it reads back as 1
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
      EXPECT_EQ(back.pixels[i], i % 4 == 3 && !keepsAlpha ? 1.0f : image.pixels[i]) << name << " sample " << i;
  }
}

TEST(ImageFiles, ExrFilesCarryTheAskedCompressionAndLosslessOnesRoundTripExactly) {
  ScratchFolder folder("compression");
  const RgbaImage image = smallImage();
  // The default compression plus piz and zips. Each must be recorded in the file header and, being
  // lossless, must give back bit-equal pixels.
  for (const char* compression : {kDefaultExrCompression, "piz", "zips"}) {
    const std::string path = folder / (std::string("c-") + compression + ".exr");
    writeImage(path, image, SampleFormat::Float, true, compression);
    auto input = OIIO::ImageInput::open(path);
    ASSERT_TRUE(input) << compression;
    EXPECT_EQ(input->spec().get_string_attribute("compression"), compression);
    // The file is closed before readImage opens it again.
    input->close();
    EXPECT_EQ(readImage(path).pixels, image.pixels) << compression;
  }
}

TEST(ImageFiles, RgbAndGreyInputsGetOpaqueAlpha) {
  ScratchFolder folder("rgb");
  const std::string path = folder / "rgb.tif";
  auto out = OIIO::ImageOutput::create(path);
  ASSERT_TRUE(out->open(path, OIIO::ImageSpec(2, 1, 3, OIIO::TypeDesc::FLOAT)));
  const float rgb[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, rgb));
  out->close();
  const RgbaImage back = readImage(path);
  // Each 3-channel pixel gains an alpha of 1 after its RGB values.
  EXPECT_THAT(back.pixels, ::testing::ElementsAre(0.1f, 0.2f, 0.3f, 1.0f, 0.4f, 0.5f, 0.6f, 1.0f));
}

TEST(ImageFiles, UnreadableAndUnwritableFilesAreFileErrorsNamingTheFile) {
  ScratchFolder folder("errors");
  std::ofstream(folder / "junk.exr") << "not an image";
  std::string message;
  // A missing file, a file that is not an image, and the folder itself must all fail as file
  // errors that quote the path.
  for (const std::string& path : {folder / "missing.exr", folder / "junk.exr", folder.path().string()}) {
    EXPECT_EQ(codeOf([&] { readImage(path); }, &message), ExitCode::File) << path;
    EXPECT_THAT(message, HasSubstr("\"" + path + "\"")) << path;
  }
  // A missing parent folder and an extension no writer knows must also be file errors that quote
  // the path.
  for (const std::string& path : {folder / "no-such-folder/out.exr", folder / "out.unknownformat"}) {
    EXPECT_EQ(codeOf([&] { writeImage(path, smallImage(), SampleFormat::Float); }, &message), ExitCode::File);
    EXPECT_THAT(message, HasSubstr("\"" + path + "\"")) << path;
  }
}

TEST(ImageFiles, FailedWriteLeavesTheEarlierFileAndNoLeftovers) {
  ScratchFolder folder("keep");
  const std::string path = folder / "keep.exr";
  writeImage(path, smallImage(), SampleFormat::Float);
  // Writing an empty 0x0 image fails, and the file already at the path must keep its earlier
  // pixels.
  EXPECT_EQ(codeOf([&] { writeImage(path, RgbaImage(0, 0), SampleFormat::Float); }), ExitCode::File);
  EXPECT_EQ(readImage(path).pixels, smallImage().pixels);
  // A target that cannot be replaced (a folder in the way) fails after the pixels are
  // written: the partial file must go too.
  std::filesystem::create_directories(folder / "busy.exr/inside");
  EXPECT_EQ(codeOf([&] { writeImage(folder / "busy.exr", smallImage(), SampleFormat::Float); }), ExitCode::File);
  // Only keep.exr and the busy.exr folder may remain. A temporary or partial file from the failed
  // write would make the count 3.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

// Hostile inputs: each is refused before anything is allocated from its header, with a reason.
TEST(ImageFiles, HostileInputsAreRefusedWithAReason) {
  ScratchFolder folder("hostile");
  const auto writeBytes = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return folder / name;
  };
  // A valid 4x2 PFM, then the same file cut in half.
  const std::string pfm = folder / "whole.pfm";
  // A valid 4x2 PFM whose bytes are cut in half below to make a truncated file.
  writeImage(pfm, RgbaImage(4, 2), SampleFormat::Float);
  std::ifstream whole(pfm, std::ios::binary);
  const std::string wholeBytes((std::istreambuf_iterator<char>(whole)), {});
  const std::string exr = folder / "whole.exr";
  writeImage(exr, smallImage(), SampleFormat::Float);
  std::ifstream wholeExr(exr, std::ios::binary);
  const std::string exrBytes((std::istreambuf_iterator<char>(wholeExr)), {});
  // Uncompressed files laid out as other writers may: lines stored bottom up, or tiles.
  const auto otherExrLayout = [&](const std::string& name, const std::function<void(OIIO::ImageSpec&)>& layout) {
    const RgbaImage image = smallImage();
    OIIO::ImageSpec header(image.width, image.height, 4, OIIO::TypeDesc::FLOAT);
    header.attribute("compression", "none");
    layout(header);
    const std::string path = folder / name;
    const auto output = OIIO::ImageOutput::create(path);
    EXPECT_TRUE(output && output->open(path, header) && output->write_image(OIIO::TypeDesc::FLOAT, image.pixels.data()) &&
                output->close());
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
  };
  const std::string bottomUpBytes =
      otherExrLayout("bottom-up.exr", [](OIIO::ImageSpec& header) { header.attribute("openexr:lineOrder", "decreasingY"); });
  const std::string tiledBytes = otherExrLayout("tiled.exr", [](OIIO::ImageSpec& header) {
    header.tile_width = 4;
    header.tile_height = 2;
  });
  // The fifo must be refused without opening it for reading, which would block.
  ASSERT_EQ(::mkfifo((folder / "fifo.exr").c_str(), 0600), 0);

  struct Case {
    std::string path;
    std::string reason;
  };
  // Colour PFM stores 3 floats, 12 bytes, per pixel. huge.pfm claims 16384x16384 but holds only
  // 1200 bytes, so it must be refused as truncated before any pixel buffer is sized from its
  // header. wide.pfm holds a full row of 16385 pixels but is over the 16384 width limit the
  // message names. For the cut EXRs any reason is accepted.
  const std::vector<Case> cases = {
      {"/dev/zero", "not a regular file"},
      {folder / "fifo.exr", "not a regular file"},
      {writeBytes("huge.pfm", "PF\n16384 16384\n-1.0\n" + std::string(1200, '\0')), "truncated"},
      {writeBytes("wide.pfm", "PF\n16385 1\n-1.0\n" + std::string(16385 * 12, '\0')), "16384"},
      {writeBytes("cut.pfm", wholeBytes.substr(0, wholeBytes.size() / 2)), "truncated"},
      {writeBytes("cut.exr", exrBytes.substr(0, exrBytes.size() - 40)), ""},
      {writeBytes("cut-bottom-up.exr", bottomUpBytes.substr(0, bottomUpBytes.size() - 40)), ""},
      {writeBytes("cut-tiled.exr", tiledBytes.substr(0, tiledBytes.size() - 40)), ""},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(codeOf([&] { readImage(c.path); }, &message), ExitCode::File) << c.path;
    EXPECT_THAT(message, HasSubstr("\"" + c.path + "\": ")) << c.path;
    EXPECT_THAT(message, HasSubstr(c.reason)) << c.path;
    // Besides the quoted path, the message must carry more than a few characters after "cannot
    // read "path": ", so an empty reason fails even where c.reason is "".
    EXPECT_GT(message.size(), ("cannot read \"" + c.path + "\": ").size() + 4) << "no reason given: " << message;
  }
  // Whole, the other layouts read back exactly.
  for (const char* name : {"bottom-up.exr", "tiled.exr"})
    EXPECT_EQ(readImage(folder / name).pixels, smallImage().pixels) << name;
}

// The longest name a folder entry may have still works: the temporary name is short.
TEST(ImageFiles, OutputsAreWrittenNeverThroughALinkAndLongNamesWork) {
  ScratchFolder folder("names");
  // 245 characters plus ".exr" gives a 249-byte name, close to the usual 255-byte limit, so a
  // temporary name built by appending much to it could not be created.
  const std::string longName = folder / (std::string(245, 'n') + ".exr");
  ASSERT_EQ(std::filesystem::path(longName).filename().string().size(), 249u);
  writeImage(longName, smallImage(), SampleFormat::Float);
  EXPECT_EQ(readImage(longName).pixels, smallImage().pixels);

  const std::string victim = folder / "victim.txt";
  std::ofstream(victim) << "precious";
  // The output path is a symbolic link to another file. The write must be refused as a file error,
  // and the target must keep its text.
  std::filesystem::create_symlink(victim, folder / "link.exr");
  std::string message;
  EXPECT_EQ(codeOf([&] { writeImage(folder / "link.exr", smallImage(), SampleFormat::Float); }, &message),
            ExitCode::File);
  EXPECT_THAT(message, HasSubstr("symbolic link"));
  std::ifstream in(victim);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "precious");
}

}  // namespace
