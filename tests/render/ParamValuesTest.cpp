/*
 * Tests parseParamValue and describeParam on six ParamInfo examples, one per kind. Parsing must
 * turn text into the typed ParamValue, accepting numbers, booleans, option indices, labels or
 * keys. Refusals must be usage errors that quote the value and parameter and say why. Listing
 * lines must show name, kind, default and range or options, separated by two spaces.
 */
#include "ParamValues.h"
#include "RenderError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Vexa::Render;
using ::testing::HasSubstr;

namespace {

// Going by describeParam below, the fields are name, kind, label, default, minimum, maximum and
// options. Each option is a pair of label and key.
ParamInfo exposure() { return {"contrast_exposure", ParamKind::Double, "Exposure", 0.0, -6.0, 6.0, {}}; }
ParamInfo samples() { return {"tf3D_samples", ParamKind::Integer, "", 4, 1.0, 64.0, {}}; }
ParamInfo enabled() { return {"global_enabled", ParamKind::Boolean, "", true, {}, {}, {}}; }
ParamInfo drt() {
  return {"colorManagement_drt", ParamKind::Choice, "", 0, {}, {}, {{"Filmic", "filmic"}, {"Neutral", "neutral"}}};
}
ParamInfo camera() {
  return {"colorManagement_camera", ParamKind::StringChoice, "", std::string("arri"), {}, {},
          {{"ARRI LogC3", "arri"}, {"Sony S-Log3", "slog3"}}};
}
ParamInfo note() { return {"look_note", ParamKind::String, "", std::string(), {}, {}, {}}; }

TEST(ParamValues, ParsesEachKind) {
  struct Case {
    ParamInfo param;
    std::string text;
    ParamValue expected;
  };
  // Numbers accept exponent form. Booleans accept words such as On and the digit 0. A choice
  // matches an index, a label or a key in any letter case and stores the index. A string choice
  // stores the key even when given the label or an index. A plain string is kept verbatim with
  // commas and '='.
  const std::vector<Case> cases = {
      {exposure(), "1.25", 1.25},
      {exposure(), "-6", -6.0},
      {exposure(), "6e0", 6.0},
      {samples(), "64", 64},
      {enabled(), "false", false},
      {enabled(), "On", true},
      {enabled(), "0", false},
      {drt(), "1", 1},
      {drt(), "Neutral", 1},
      {drt(), "filmic", 0},
      {drt(), "NEUTRAL", 1},
      {camera(), "slog3", std::string("slog3")},
      {camera(), "ARRI LogC3", std::string("arri")},
      {camera(), "1", std::string("slog3")},
      {note(), "a=b, c", std::string("a=b, c")},
  };
  for (const auto& c : cases) EXPECT_EQ(parseParamValue(c.param, c.text), c.expected) << c.param.name << " " << c.text;
}

TEST(ParamValues, RefusesWrongTypesAndRangesNamingParameterAndValue) {
  struct Case {
    ParamInfo param;
    std::string text;
    std::string why;
  };
  // A comma is not a decimal separator, and "inf" is not a number. A value too large for an int is
  // reported as not a whole number, not as out of range. A refused choice lists each index with
  // its label and key.
  const std::vector<Case> cases = {
      {exposure(), "bright", "expected a number"},
      {exposure(), "1,5", "expected a number"},
      {exposure(), "", "expected a number"},
      {exposure(), "inf", "expected a number"},
      {exposure(), "6.5", "outside the range [-6, 6]"},
      {samples(), "2.5", "expected a whole number"},
      {samples(), "0", "outside the range [1, 64]"},
      {samples(), "99999999999", "expected a whole number"},
      {enabled(), "maybe", "expected true or false"},
      {drt(), "2", "expected one of 0 \"Filmic\" (filmic), 1 \"Neutral\" (neutral)"},
      {drt(), "-1", "expected one of"},
      {drt(), "Punchy", "expected one of"},
  };
  for (const auto& c : cases) {
    try {
      parseParamValue(c.param, c.text);
      ADD_FAILURE() << c.param.name << " accepted " << c.text;
    } catch (const RenderError& error) {
      EXPECT_EQ(error.code(), ExitCode::Usage);
      // Each message must quote the text and name the parameter in the same form.
      EXPECT_THAT(error.what(), HasSubstr("\"" + c.text + "\" for parameter " + c.param.name));
      EXPECT_THAT(error.what(), HasSubstr(c.why));
    }
  }
}

TEST(ParamValues, AmbiguousCaseInsensitiveOptionIsRefused) {
  // "SOFT" matches label 1 exactly and is accepted. "soft" matches both labels once case is
  // ignored, so it is refused rather than picking one.
  const ParamInfo twins{"x", ParamKind::Choice, "", 0, {}, {}, {{"Soft", ""}, {"SOFT", ""}}};
  EXPECT_EQ(parseParamValue(twins, "SOFT"), ParamValue(1));
  EXPECT_THROW(parseParamValue(twins, "soft"), RenderError);
}

TEST(ParamValues, ListingShowsTypeDefaultAndRangeOrOptions) {
  // Fields are separated by two spaces. The label is quoted at the end when there is one, and a
  // choice's default shows its label in parentheses.
  EXPECT_EQ(describeParam(exposure()), "contrast_exposure  double  default 0  range [-6, 6]  \"Exposure\"");
  EXPECT_EQ(describeParam(enabled()), "global_enabled  bool  default true");
  EXPECT_EQ(describeParam(drt()),
            "colorManagement_drt  choice  default 0 (Filmic)  options 0 \"Filmic\" (filmic), 1 \"Neutral\" (neutral)");
  EXPECT_EQ(describeParam(note()), "look_note  string  default \"\"");
}

}  // namespace
