/*
 * Two process-wide flags held in relaxed atomics, written by setHostFlags and read through the
 * getters.
 */
#include "Factory/HostFlags.h"

#include <atomic>

namespace Vexa {

namespace {
std::atomic<bool> g_filmLight{false};
std::atomic<bool> g_filmLightWorkstation{false};
} // namespace

bool hostIsFilmLight() { return g_filmLight.load(std::memory_order_relaxed); }
bool isFilmLightWorkstation() { return g_filmLightWorkstation.load(std::memory_order_relaxed); }

void setHostFlags(bool filmLight, bool filmLightWorkstation)
{
    g_filmLight.store(filmLight, std::memory_order_relaxed);
    // The workstation flag is stored only together with FilmLight, so (false, true) reads back as
    // two falses.
    g_filmLightWorkstation.store(filmLight && filmLightWorkstation, std::memory_order_relaxed);
}

} // namespace Vexa
