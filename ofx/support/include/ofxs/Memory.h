#pragma once
#include <cstddef>

namespace OFX {
class ImageEffect;
}

// Host memory through the memory suite, so the host can account for it.
namespace OFX::Memory {

// Throws std::bad_alloc when the host cannot provide it.
void* allocate(std::size_t bytes, ImageEffect* effect = nullptr);
void free(void* data) noexcept;

}  // namespace OFX::Memory
