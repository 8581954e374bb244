#pragma once

#include <string>
#include <string_view>

namespace Vexa::Render {

struct FrameRange {
  int first = 0;
  int last = 0;
  int count() const { return last - first + 1; }
};

// "A-B" with whole frame numbers, A <= B; either may be negative ("-5--1"). A single number
// "A" is the range A-A. Throws a usage error naming the text.
FrameRange parseFrameRange(std::string_view text);

// Whether the name holds a frame-number pattern: a run of '#' (one digit each, zero padded)
// or a printf-style "%d" / "%0Nd".
bool hasFramePattern(std::string_view name);

// The file written for one frame. The last pattern in the name takes the frame number
// ("shot.####.exr", "shot.%04d.exr" -> "shot.0007.exr"). A name without a pattern is
// returned unchanged unless insertWhenMissing is set: then ".NNNN" goes before the
// extension ("grade.exr" -> "grade.0007.exr"), so a range never overwrites its own frames.
std::string frameFileName(std::string_view name, int frame, bool insertWhenMissing);

}  // namespace Vexa::Render
