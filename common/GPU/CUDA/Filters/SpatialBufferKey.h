#pragma once
// Identifies the scratch buffers a spatial filter needs: image size and channel format.

#include <cstddef>
#include <string>

namespace Vexa {

enum class SpatialFormat { F1, F2, F4 };

// F1, F2 or F4 for 1, 2 or 4 channels; std::invalid_argument otherwise.
SpatialFormat spatialFormatForChannels(int channels);
int channelsOf(SpatialFormat format);
std::size_t bytesPerElement(SpatialFormat format);

struct SpatialBufferKey {
    int width = 0;
    int height = 0;
    SpatialFormat format = SpatialFormat::F4;

    bool operator==(const SpatialBufferKey&) const = default;
};

struct SpatialBufferKeyHash {
    std::size_t operator()(const SpatialBufferKey& key) const noexcept;
};

// "1920x1080_F4", as messages name a key.
std::string describe(const SpatialBufferKey& key);

} // namespace Vexa
