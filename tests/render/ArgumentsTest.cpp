/*
 * Tests the command-line parser, both as a table of argument lists it must refuse and as two lists
 * it must accept. Each refusal has to be a RenderError with the usage exit code, and its message
 * has to contain a given text. The accepted lists cover every option, written both as a separate
 * value and as name=value, and the defaults when almost nothing is given.
 */
#include "Options.h"
#include "RenderError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Vexa::Render;
using ::testing::HasSubstr;

namespace {

// One argument list that must be refused. The text the message must contain may be an option name,
// a quoted value or a phrase.
struct BadArguments {
  std::vector<std::string> arguments;
  std::string named;  // what the message must name
};

class RejectedArguments : public ::testing::TestWithParam<BadArguments> {};

// Only a RenderError counts as a refusal. Reaching FAIL means parseArguments returned normally,
// and any other exception escapes the try and fails the test.
TEST_P(RejectedArguments, AreUsageErrorsNamingTheFault) {
  try {
    parseArguments(GetParam().arguments);
    FAIL() << "accepted";
  } catch (const RenderError& error) {
    EXPECT_EQ(error.code(), ExitCode::Usage);
    EXPECT_THAT(error.what(), HasSubstr(GetParam().named));
  }
}

// The cases include: a trailing option with no value, a stray positional word, and --in without
// --out, whose message must name --out. A flag given a value (--quiet=yes) is refused, and so are
// "nan" as a time, the descending range "5-2", --time together with --frames, builtin:bars given
// to --in, and zip compression with a PNG output.
INSTANTIATE_TEST_SUITE_P(
    Table, RejectedArguments,
    ::testing::Values(BadArguments{{"--out", "x.exr", "--gain"}, "--gain"},
                      BadArguments{{"--out", "x.exr", "stray"}, "stray"},
                      BadArguments{{"--in", "a.exr"}, "--out"},
                      BadArguments{{"--out"}, "--out needs a value"},
                      BadArguments{{"--out", "x.exr", "--quiet=yes"}, "--quiet"},
                      BadArguments{{"--out", "x.exr", "--set", "gain"}, "\"gain\""},
                      BadArguments{{"--out", "x.exr", "--set", "=2"}, "\"=2\""},
                      BadArguments{{"--out", "x.exr", "--time", "soon"}, "\"soon\""},
                      BadArguments{{"--out", "x.exr", "--time", "nan"}, "\"nan\""},
                      BadArguments{{"--out", "x.exr", "--frames", "5-2"}, "\"5-2\""},
                      BadArguments{{"--out", "x.exr", "--frames", "1-x"}, "\"1-x\""},
                      BadArguments{{"--out", "x.exr", "--time", "1", "--frames", "1-3"}, "--time and --frames"},
                      BadArguments{{"--out", "x.exr", "--in", "builtin:bars"}, "builtin:bars"},
                      BadArguments{{"--out", "x.exr", "--compression", "lzw"}, "\"lzw\""},
                      BadArguments{{"--out", "x.png", "--compression", "zip"}, "EXR output only"}));

TEST(Arguments, ReadsEveryOptionInBothSpellings) {
  // "--set=a=b=c" splits only at the first '=' after the name, giving name a and value "b=c".
  // "--frames=-2-3" shows that a leading minus belongs to the first frame number.
  const RenderOptions o = parseArguments({"--bundle", "b.bundle", "--in=in.tif", "--out", "o.exr", "--set",
                                          "contrast_contrast=1.3", "--set=a=b=c", "--frames=-2-3", "--preview",
                                          "p.png", "--host-name", "Baselight", "--filmlight", "--background",
                                          "--quiet", "--list-params", "--compression=piz"});
  EXPECT_EQ(o.bundle, "b.bundle");
  EXPECT_EQ(o.input, "in.tif");
  EXPECT_EQ(o.output, "o.exr");
  ASSERT_EQ(o.assignments.size(), 2u);
  EXPECT_EQ(o.assignments[0].name, "contrast_contrast");
  EXPECT_EQ(o.assignments[0].value, "1.3");
  EXPECT_EQ(o.assignments[1].name, "a");
  EXPECT_EQ(o.assignments[1].value, "b=c");
  ASSERT_TRUE(o.frames);
  EXPECT_EQ(o.frames->first, -2);
  EXPECT_EQ(o.frames->last, 3);
  EXPECT_EQ(o.preview, "p.png");
  EXPECT_EQ(o.hostName, "Baselight");
  // The four flags take no value, so together they need only one check.
  EXPECT_TRUE(o.filmLight && o.background && o.quiet && o.listParams);
  EXPECT_EQ(o.compression, "piz");
}

// With only --list-params, the input falls back to the chart, and output and time stay empty. This
// lets a listing run without --out.
TEST(Arguments, DefaultsToTheChartAndAllowsListingWithoutOutput) {
  const RenderOptions o = parseArguments({"--list-params"});
  EXPECT_TRUE(o.inputIsChart());
  EXPECT_FALSE(o.output);
  EXPECT_FALSE(o.time);
  EXPECT_TRUE(parseArguments({"--help"}).help);
}

}  // namespace
