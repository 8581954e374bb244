#pragma once

#include <ostream>
#include <string>

namespace Vexa::Render {

// A one-line progress bar redrawn in place with '\r'. Disabled, it prints nothing: the
// renderer enables it only when stderr is a terminal, so logs of render nodes stay clean.
class ProgressBar {
public:
  ProgressBar(std::ostream& out, int total, bool enabled);
  ~ProgressBar();

  // done frames out of total; label names the frame being worked on.
  void update(int done, const std::string& label);
  // Ends the line so later messages start on their own.
  void finish();

private:
  std::ostream& m_out;
  int m_total;
  bool m_enabled;
  bool m_drawn = false;
};

// The bar text for done of total ("[#####-----]  5/10 label"), width characters inside the brackets.
std::string progressLine(int done, int total, int width, const std::string& label);

}  // namespace Vexa::Render
