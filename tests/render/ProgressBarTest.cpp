/*
 * Tests the progress line text and the in-place bar. For a bar 8 wide, 1 of 4 fills 2 cells, and a
 * done count above the total is shown as the total. A disabled bar writes nothing, while an
 * enabled one starts with a carriage return and ends with a single newline.
 */
#include "ProgressBar.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Vexa::Render;

namespace {

TEST(ProgressBar, LineShowsTheFractionDone) {
  EXPECT_EQ(progressLine(0, 4, 8, "a.exr"), "[--------] 0/4 a.exr");
  EXPECT_EQ(progressLine(1, 4, 8, "b.exr"), "[##------] 1/4 b.exr");
  EXPECT_EQ(progressLine(4, 4, 8, "d.exr"), "[########] 4/4 d.exr");
  // 9 of 4 is shown as 4/4 with a full bar.
  EXPECT_EQ(progressLine(9, 4, 8, ""), "[########] 4/4 ");
}

TEST(ProgressBar, DrawsInPlaceOnlyWhenEnabled) {
  std::ostringstream quiet;
  {
    ProgressBar bar(quiet, 2, false);
    bar.update(1, "x");
  }
  EXPECT_EQ(quiet.str(), "");

  std::ostringstream shown;
  {
    ProgressBar bar(shown, 2, true);
    bar.update(1, "x");
    bar.update(2, "y");
  }
  const std::string text = shown.str();
  // Each redraw begins with '\r' to overwrite the line in place.
  EXPECT_EQ(text.front(), '\r');
  EXPECT_NE(text.find("2/2 y"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  // Once the bar has gone out of scope, the stream ends with its only newline.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

}  // namespace
