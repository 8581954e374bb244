#pragma once
// The FilmLight extension suite, fetched once per process at load.

#include <optional>
#include <string>

namespace Vexa {

struct FilmLightProcess {
    bool hostIsFilmLight = false;
    // The host's "FilmLightThisProcessRole"; empty when the host did not hand it out.
    std::string processRole;
};

// Fetches "OfxFilmLightSuite" version 1 as an optional suite and, when the host has it, reads
// the process role from the process property set and releases the set again. Never throws:
// a host that refuses any step is simply not asked further.
FilmLightProcess queryFilmLightProcess();

} // namespace Vexa
