#pragma once

#include "EffectSession.h"
#include "Options.h"

#include <functional>
#include <memory>
#include <ostream>

namespace Vexa::Render {

using SessionFactory = std::function<std::unique_ptr<IEffectSession>(const std::string& bundle, const HostSettings&)>;

struct JobStreams {
  std::ostream& out;     // --list-params
  std::ostream& err;     // progress and summary
  bool errIsTerminal = false;
};

// Runs what the options ask for. Throws RenderError for every failure.
void runRenderJob(const RenderOptions& options, const SessionFactory& openSession, const JobStreams& streams);

// The bundle used when --bundle is absent: the build's own bundle beside the build tree of this
// executable, else the system-wide install. Throws a file error listing where it looked.
std::string defaultBundlePath();

}  // namespace Vexa::Render
