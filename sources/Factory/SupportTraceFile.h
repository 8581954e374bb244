#pragma once
// The support layer's trace file ("OFX_ondrelle_log.log" beside the user log): a few lines per
// render, of use to developers, not to a colourist's disk. It is kept in development builds, or
// in any build when the environment variable ONDRELLE_OFX_TRACE is set to something other than
// "" or "0", and rotated like the user log: the previous process's file is archived with a time
// stamp and only the newest ten archives stay. Otherwise nothing is written to a file and the
// support layer's errors and warnings go to standard error.

#include <string>

namespace Vexa {

inline constexpr const char* kSupportTraceSwitch = "ONDRELLE_OFX_TRACE";

bool supportTraceWanted();

// Points the support layer at the trace file in `logFolder` when it is wanted, archiving the
// previous process's file the first time; does nothing for an empty folder.
void openSupportTrace(const std::string& logFolder);

} // namespace Vexa
