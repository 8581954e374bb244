/*
 * Formats and redraws a fixed-width progress bar; update rewrites the line in place, and finish,
 * also called by the destructor, ends it with a newline only when something was drawn.
 */
#include "ProgressBar.h"

#include <algorithm>

namespace Vexa::Render {

std::string progressLine(int done, int total, int width, const std::string& label) {
  // done is clamped to 0 through total, and a total of zero or less shows a full bar; e.g. 3 of 10
  // at width 30 fills 9 characters, with the product taken in long long.
  const int clampedDone = std::clamp(done, 0, std::max(total, 0));
  const int filled = total > 0 ? static_cast<int>(static_cast<long long>(clampedDone) * width / total) : width;
  const std::string counter = std::to_string(clampedDone) + "/" + std::to_string(total);
  return "[" + std::string(filled, '#') + std::string(width - filled, '-') + "] " + counter + " " + label;
}

ProgressBar::ProgressBar(std::ostream& out, int total, bool enabled)
    : m_out(out), m_total(total), m_enabled(enabled) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update(int done, const std::string& label) {
  if (!m_enabled) return;
  // "\033[K" clears what a longer previous label left behind.
  m_out << '\r' << progressLine(done, m_total, 30, label) << "\033[K" << std::flush;
  m_drawn = true;
}

void ProgressBar::finish() {
  // A bar that is disabled or never drawn prints nothing, and a second call prints no extra
  // newline.
  if (!m_drawn) return;
  m_out << '\n' << std::flush;
  m_drawn = false;
}

}  // namespace Vexa::Render
