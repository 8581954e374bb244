#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vexa::Dialogs {

struct IconPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // rows top to bottom
};

// The icon file's bytes as read during describe, decoded (once) for the dialog thread. Null when
// there is none or it cannot be decoded; the first failure is logged as a warning.
std::shared_ptr<const IconPixels> dialogIconPixels();

// Decodes PNG bytes into RGBA; null with `reason` set on failure.
std::shared_ptr<const IconPixels> decodeIcon(const std::vector<std::uint8_t>& bytes, std::string& reason);

} // namespace Vexa::Dialogs
