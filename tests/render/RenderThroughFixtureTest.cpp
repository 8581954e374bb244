// The render job through our OpenFX host and the fixture plug-in (output = source x gain).
#include "ImageFiles.h"
#include "OfxHostSession.h"
#include "RenderError.h"
#include "RenderJob.h"
#include "ScratchFolder.h"
#include "TestChart.h"

#include <OpenImageIO/imageio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace Vexa::Render;
using ::testing::HasSubstr;

namespace {

// Text the job wrote to its two streams.
struct JobResult {
  std::string out;
  std::string err;
};

// Uses the real OpenFX host session with the fixture bundle; a RenderError from the job propagates
// to the caller.
JobResult run(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--bundle", FIXTURE_BUNDLE});
  std::ostringstream out, err;
  runRenderJob(parseArguments(arguments), openOfxHostSession, {out, err, false});
  return {out.str(), err.str()};
}

// Returns the thrown RenderError. When none is thrown it returns one with ExitCode::Success, so a
// test's check of the code fails instead of the test aborting.
RenderError failureOf(const std::vector<std::string>& arguments) {
  try {
    run(arguments);
  } catch (const RenderError& error) {
    return error;
  }
  return RenderError(ExitCode::Success, "no failure");
}

TEST(RenderThroughFixture, GainTwoDoublesTheChartAndWritesAPreview) {
  ScratchFolder folder("gain");
  run({"--in", "builtin:chart", "--out", folder / "x.exr", "--preview", folder / "x.png", "--set", "gain=2",
       "--quiet"});
  const RgbaImage chart = makeTestChart();
  const RgbaImage result = readImage(folder / "x.exr");
  ASSERT_EQ(result.width, chart.width);
  ASSERT_EQ(result.height, chart.height);
  // Steps one RGBA pixel at a time and compares only the colour channels; alpha at i + 3 is not
  // checked.
  for (std::size_t i = 0; i < chart.pixels.size(); i += 4)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(result.pixels[i + c], 2.0f * chart.pixels[i + c]) << "sample " << i + c;
  auto preview = OIIO::ImageInput::open(folder / "x.png");
  ASSERT_TRUE(preview);
  // The PNG preview must be 8 bits per channel, unlike the float EXR.
  EXPECT_EQ(preview->spec().format, OIIO::TypeDesc::UINT8);
}

TEST(RenderThroughFixture, FrameRangeReadsAndWritesOneFilePerFrame) {
  ScratchFolder folder("frames");
  std::filesystem::create_directories(folder / "in");
  for (int frame = 1; frame <= 3; ++frame) {
    RgbaImage image(4, 2);
    std::fill(image.pixels.begin(), image.pixels.end(), 0.1f * frame);
    // Input names carry a bare frame number (seq.1.exr), matching the single # in the input
    // pattern.
    writeImage(folder / ("in/seq." + std::to_string(frame) + ".exr"), image, SampleFormat::Float);
  }
  const JobResult result = run({"--in", folder / "in/seq.#.exr", "--out", folder / "f.exr", "--frames", "1-3",
                                "--preview", folder / "p.####.png"});
  for (int frame = 1; frame <= 3; ++frame) {
    // The output path has no #, yet the files are expected as f.0001.exr to f.0003.exr: four-digit
    // numbers before the extension.
    const RgbaImage out = readImage(folder / ("f.000" + std::to_string(frame) + ".exr"));
    EXPECT_EQ(out.pixels[0], 0.1f * frame) << frame;
    EXPECT_TRUE(std::filesystem::exists(folder / ("p.000" + std::to_string(frame) + ".png"))) << frame;
  }
  // Seven entries: the "in" folder, three EXR frames and three PNG previews, so nothing else is
  // written.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 7);
  EXPECT_THAT(result.err, HasSubstr("wrote 3 frames"));
}

TEST(RenderThroughFixture, ParameterErrorsNameParameterAndValue) {
  ScratchFolder folder("params");
  struct Case {
    std::string assignment;
    std::string named;
  };
  // One misspelt name and one value that is not a number; both must give a usage error that names
  // the offending part.
  for (const Case& c : {Case{"gian=2", "unknown parameter \"gian\""}, Case{"gain=two", "\"two\" for parameter gain"}}) {
    const RenderError error = failureOf({"--out", folder / "x.exr", "--set", c.assignment});
    EXPECT_EQ(error.code(), ExitCode::Usage) << c.assignment;
    EXPECT_THAT(error.what(), HasSubstr(c.named));
  }
  // Neither failure leaves an output file behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "x.exr"));
}

TEST(RenderThroughFixture, ListsParametersWithTypeAndDefault) {
  const JobResult result = run({"--list-params"});
  EXPECT_THAT(result.out, HasSubstr("gain  double  default 1"));
}

}  // namespace
