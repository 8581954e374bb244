#pragma once
// What the loading host turned out to be. Written once by the load action, read everywhere
// (describe code, instances, render threads), hence atomics.

namespace Vexa {

// The host answered the FilmLight suite fetch.
bool hostIsFilmLight();
// A FilmLight host whose process role is the workstation ("ws").
bool isFilmLightWorkstation();

void setHostFlags(bool filmLight, bool filmLightWorkstation);

} // namespace Vexa
