/*
 * Maps channel counts to the three spatial formats and back, sizes an element as that many floats,
 * and gives a key the hash and the printable name that the pool's map and its log messages use.
 */
#include "Filters/SpatialBufferKey.h"

#include <functional>
#include <stdexcept>

namespace Vexa {

SpatialFormat spatialFormatForChannels(int channels)
{
    switch (channels) {
    case 1:
        return SpatialFormat::F1;
    case 2:
        return SpatialFormat::F2;
    case 4:
        return SpatialFormat::F4;
    default:
        // Three channels, zero or any other count are rejected here rather than rounded to a
        // neighbouring format.
        throw std::invalid_argument("Spatial filter channels must be 1, 2 or 4, not " + std::to_string(channels));
    }
}

int channelsOf(SpatialFormat format)
{
    switch (format) {
    case SpatialFormat::F1:
        return 1;
    case SpatialFormat::F2:
        return 2;
    case SpatialFormat::F4:
        // F4 leaves the switch, so the return below also covers any value outside the three
        // enumerators.
        break;
    }
    return 4;
}

std::size_t bytesPerElement(SpatialFormat format) { return static_cast<std::size_t>(channelsOf(format)) * sizeof(float); }

std::size_t SpatialBufferKeyHash::operator()(const SpatialBufferKey& key) const noexcept
{
    // Width goes 34 bits up, height 2 bits up, and the format (0, 1 or 2) sits in the low two bits
    // that the height shift leaves clear; 1920x1080 F4 packs as (1920 << 34) ^ (1080 << 2) ^ 2.
    const std::size_t packed = (static_cast<std::size_t>(static_cast<unsigned>(key.width)) << 34) ^
                               (static_cast<std::size_t>(static_cast<unsigned>(key.height)) << 2) ^
                               static_cast<std::size_t>(key.format);
    return std::hash<std::size_t>{}(packed);
}

std::string describe(const SpatialBufferKey& key)
{
    return std::to_string(key.width) + "x" + std::to_string(key.height) + "_F" + std::to_string(channelsOf(key.format));
}

} // namespace Vexa
