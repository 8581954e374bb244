#pragma once
// The description of every CUDA device the process sees, written to the user log once so that
// support can tell which card (or the stand-in) rendered.

#include <string>
#include <vector>

namespace Vexa {

struct InventoryLine {
    std::string text;
    bool error = false;
};

std::vector<InventoryLine> gpuInventoryLines();

// Writes the lines at information level (the device-count failure at error level).
void logGpuInventory();

} // namespace Vexa
