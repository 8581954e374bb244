#pragma once
// The GPU memory a FilmLight host allows per CUDA device, in bytes. Written by the host's
// set-allocated-VRAM action on its main thread, read by render threads: every access is locked.

#include <optional>

namespace Vexa::AllocatedVram {

// Stores the amount for the device. Returns true when it is lower than the amount stored
// before, so the caller knows the device's buffers must be given up first.
bool store(int cudaDevice, double bytes);
std::optional<double> get(int cudaDevice);
// Whether a new amount would be a reduction, without storing it.
bool wouldShrink(int cudaDevice, double bytes);
void clear();

} // namespace Vexa::AllocatedVram
