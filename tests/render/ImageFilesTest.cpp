#include "ImageFiles.h"
#include "RenderError.h"
#include "ScratchFolder.h"

#include <OpenImageIO/imageio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace Vexa::Render;
using ::testing::HasSubstr;

namespace {

RgbaImage smallImage() {
  RgbaImage image(5, 3);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = 0.125f * static_cast<float>(i % 9) - 0.25f;
  return image;
}

ExitCode codeOf(const std::function<void()>& action, std::string* message = nullptr) {
  try {
    action();
  } catch (const RenderError& error) {
    if (message) *message = error.what();
    return error.code();
  }
  return ExitCode::Success;
}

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
  for (const char* compression : {kDefaultExrCompression, "none", "zips"}) {
    const std::string path = folder / (std::string("c-") + compression + ".exr");
    writeImage(path, image, SampleFormat::Float, true, compression);
    auto input = OIIO::ImageInput::open(path);
    ASSERT_TRUE(input) << compression;
    EXPECT_EQ(input->spec().get_string_attribute("compression"), compression);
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
  EXPECT_THAT(back.pixels, ::testing::ElementsAre(0.1f, 0.2f, 0.3f, 1.0f, 0.4f, 0.5f, 0.6f, 1.0f));
}

TEST(ImageFiles, UnreadableAndUnwritableFilesAreFileErrorsNamingTheFile) {
  ScratchFolder folder("errors");
  std::ofstream(folder / "junk.exr") << "not an image";
  std::string message;
  for (const std::string& path : {folder / "missing.exr", folder / "junk.exr", folder.path().string()}) {
    EXPECT_EQ(codeOf([&] { readImage(path); }, &message), ExitCode::File) << path;
    EXPECT_THAT(message, HasSubstr("\"" + path + "\"")) << path;
  }
  for (const std::string& path : {folder / "no-such-folder/out.exr", folder / "out.unknownformat"}) {
    EXPECT_EQ(codeOf([&] { writeImage(path, smallImage(), SampleFormat::Float); }, &message), ExitCode::File);
    EXPECT_THAT(message, HasSubstr("\"" + path + "\"")) << path;
  }
}

TEST(ImageFiles, FailedWriteLeavesTheEarlierFileAndNoLeftovers) {
  ScratchFolder folder("keep");
  const std::string path = folder / "keep.exr";
  writeImage(path, smallImage(), SampleFormat::Float);
  EXPECT_EQ(codeOf([&] { writeImage(path, RgbaImage(0, 0), SampleFormat::Float); }), ExitCode::File);
  EXPECT_EQ(readImage(path).pixels, smallImage().pixels);
  // A target that cannot be replaced (a folder in the way) fails after the pixels are
  // written: the partial file must go too.
  std::filesystem::create_directories(folder / "busy.exr/inside");
  EXPECT_EQ(codeOf([&] { writeImage(folder / "busy.exr", smallImage(), SampleFormat::Float); }), ExitCode::File);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

}  // namespace
