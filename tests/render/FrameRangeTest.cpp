/*
 * Tests how --frames text becomes a first and last frame, and how one frame number is put into an
 * output file name. The name can carry a '#' run, a %d pattern or no pattern at all, and the
 * insert flag says whether a number is added when there is no pattern.
 */
#include "FrameRange.h"
#include "RenderError.h"

#include <gtest/gtest.h>

using namespace Vexa::Render;

namespace {

TEST(FrameRange, ParsesRangesWithSignsAndSingleFrames) {
  struct Case {
    const char* text;
    int first, last;
  };
  // In "-5--1" the first minus is a sign and the second separates the ends. A single number such
  // as "12" is a one-frame range.
  for (const Case c : {Case{"1-3", 1, 3}, Case{"7-7", 7, 7}, Case{"-5--1", -5, -1}, Case{"-2-2", -2, 2},
                       Case{"12", 12, 12}}) {
    const FrameRange range = parseFrameRange(c.text);
    EXPECT_EQ(range.first, c.first) << c.text;
    EXPECT_EQ(range.last, c.last) << c.text;
  }
  // Empty or partial text, letters, a third part, decimals, spaces and a descending range are all
  // refused, and so is "0-1000000000".
  for (const char* bad : {"", "-", "1-", "-3-", "a-b", "1-3-5", "1.5-3", "3-1", "1 - 3", "0-1000000000"})
    EXPECT_THROW(parseFrameRange(bad), RenderError) << bad;
}

TEST(FrameRange, NamesEachFrameFile) {
  struct Case {
    const char* name;
    int frame;
    bool insert;
    const char* expected;
  };
  // A '#' run or %0Nd gives a minimum width ("#" with 12 gives "12"). With no pattern and insert
  // true, a 4-digit number goes before the last extension. A '#' in the folder, a dot in the
  // folder, a leading-dot file name and a '%' without d are left alone. -3 becomes "-003", because
  // the sign counts toward the width.
  for (const Case c : {
           Case{"shot.####.exr", 7, true, "shot.0007.exr"},
           Case{"shot.#.exr", 12, true, "shot.12.exr"},
           Case{"shot.%04d.exr", 7, true, "shot.0007.exr"},
           Case{"shot_%d.tif", 42, false, "shot_42.tif"},
           Case{"a#/shot.##.exr", 3, true, "a#/shot.03.exr"},
           Case{"grade.exr", 7, true, "grade.0007.exr"},
           Case{"grade.exr", 7, false, "grade.exr"},
           Case{"out/v1.2/grade", 1, true, "out/v1.2/grade.0001"},
           Case{"out/.hidden", 1, true, "out/.hidden.0001"},
           Case{"100%.exr", 1, true, "100%.0001.exr"},
           Case{"f.####.exr", -3, true, "f.-003.exr"},
       })
    EXPECT_EQ(frameFileName(c.name, c.frame, c.insert), c.expected) << c.name;
}

}  // namespace
