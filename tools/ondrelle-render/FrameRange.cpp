/*
 * Parses frame ranges given as text and turns an output name into the file name for one frame.
 * parseFrameRange splits at the first '-' that is not a leading sign, parses each side with
 * parseWholeInt and bounds-checks the frames. findPattern scans a name for its last '#' run or
 * zero-padded %d. frameFileName replaces that pattern with the padded frame number, or inserts
 * ".NNNN" before the extension, and hasFramePattern uses the same scan so the two always agree.
 */
#include "FrameRange.h"

#include "RenderError.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace Vexa::Render {
namespace {

// Nine digits keep count() within int: at most 999999999 - (-999999999) + 1 = 1999999999.
constexpr int kFrameLimit = 999999999;

std::optional<int> parseWholeInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no leading space or '+', and reports an out-of-range value as an error; ptr
  // != end rejects trailing characters.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string padded(int frame, int width) {
  char buffer[32];
  // The width counts the sign: frame -7 at width 4 gives "-007". With widths capped at 16 the
  // result fits in the buffer.
  std::snprintf(buffer, sizeof buffer, "%0*d", width, frame);
  return buffer;
}

struct Pattern {
  std::size_t position = std::string_view::npos;
  std::size_t length = 0;
  int width = 0;
};

// The last '#' run or "%d"/"%0Nd" in the name, whichever comes later.
Pattern findPattern(std::string_view name) {
  Pattern found;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // A run of '#' gives one digit per character: "####" has width 4. i then jumps to the run's
    // end.
    if (name[i] == '#') {
      std::size_t j = i;
      while (j < name.size() && name[j] == '#') ++j;
      found = {i, j - i, static_cast<int>(j - i)};
      i = j - 1;
    } else if (name[i] == '%') {
      std::size_t j = i + 1;
      while (j < name.size() && name[j] >= '0' && name[j] <= '9') ++j;
      if (j < name.size() && name[j] == 'd') {
        const auto digits = name.substr(i + 1, j - i - 1);
        // Only "%d" or a width starting with '0' counts; "%4d" is not a pattern. "%04d" gives
        // width 4.
        if (digits.empty() || digits.front() == '0') {
          // Widths above a few digits are a typo, not a naming scheme worth a huge name.
          const int width = digits.empty() ? 1 : parseWholeInt(digits).value_or(1);
          found = {i, j - i + 1, std::min(width, 16)};
        }
        // Moves past the 'd'. If there is no 'd', the scan simply goes on after the '%'.
        i = j;
      }
    }
  }
  // Each later match overwrites found, so the last pattern in the name wins.
  return found;
}

// Keeps frame counts and loop bounds inside int.
template <typename Bad>
void checkLimit(int frame, const Bad& bad) {
  if (frame < -kFrameLimit || frame > kFrameLimit)
    throw bad("frame numbers go from -" + std::to_string(kFrameLimit) + " to " + std::to_string(kFrameLimit));
}

}  // namespace

FrameRange parseFrameRange(std::string_view text) {
  const auto bad = [&](const std::string& why) {
    return usageError("bad frame range \"" + std::string(text) + "\": " + why);
  };
  // The separator is the first '-' that is not a leading sign.
  const std::size_t dash = text.find('-', 1);
  if (dash == std::string_view::npos) {
    const auto single = parseWholeInt(text);
    if (!single) throw bad("expected A-B with whole frame numbers");
    checkLimit(*single, bad);
    return {*single, *single};
  }
  const auto first = parseWholeInt(text.substr(0, dash));
  const auto last = parseWholeInt(text.substr(dash + 1));
  if (!first || !last) throw bad("expected A-B with whole frame numbers");
  if (*first > *last) throw bad("the first frame comes after the last");
  checkLimit(*first, bad);
  checkLimit(*last, bad);
  return {*first, *last};
}

bool hasFramePattern(std::string_view name) {
  return findPattern(name).position != std::string_view::npos;
}

std::string frameFileName(std::string_view name, int frame, bool insertWhenMissing) {
  const Pattern pattern = findPattern(name);
  std::string result(name);
  if (pattern.position != std::string_view::npos)
    return result.replace(pattern.position, pattern.length, padded(frame, pattern.width));
  if (!insertWhenMissing) return result;
  const std::size_t slash = result.find_last_of('/');
  const std::size_t dot = result.find_last_of('.');
  // There is an extension only if the dot comes after the last slash and not right after it:
  // "out/grade" becomes "out/grade.0007", and "v1.2/grade" also gets the number at the end.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::size_t at = hasExtension ? dot : result.size();
  return result.insert(at, "." + padded(frame, 4));
}

}  // namespace Vexa::Render
