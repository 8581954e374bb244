#pragma once
// What the GPU stages assume of a host image: packed float RGBA rows (16 bytes per pixel, no
// padding) that cover the whole render window. Anything else must never reach them.

#include <ofxCore.h>

namespace Vexa {

inline constexpr int kBytesPerRgbaFloatPixel = 16;

struct ImageLayout {
    bool present = false;
    OfxRectI bounds{};
    long long rowBytes = 0;
};

constexpr bool covers(const OfxRectI& bounds, const OfxRectI& window)
{
    return window.x1 >= bounds.x1 && window.y1 >= bounds.y1 && window.x2 <= bounds.x2 && window.y2 <= bounds.y2;
}

constexpr bool isPackedRgbaFloat(const ImageLayout& image)
{
    const long long width = static_cast<long long>(image.bounds.x2) - image.bounds.x1;
    return image.present && width > 0 && image.rowBytes == width * kBytesPerRgbaFloatPixel;
}

// Source and output can be handed to the GPU stages as they are.
constexpr bool fitsGpuStages(const ImageLayout& source, const ImageLayout& output, const OfxRectI& window)
{
    return isPackedRgbaFloat(source) && isPackedRgbaFloat(output) && covers(source.bounds, window) &&
           covers(output.bounds, window) && source.bounds.x1 == output.bounds.x1 &&
           source.bounds.y1 == output.bounds.y1 && source.bounds.x2 == output.bounds.x2 &&
           source.bounds.y2 == output.bounds.y2;
}

// How a render reaches the GPU stages. Device memory the stages cannot address as it is cannot
// be copied safely without knowing its layout, so it is refused; host memory goes through packed
// copies of the render window.
enum class FrameAccess { InPlace, PackedCopies, Refused };

constexpr FrameAccess frameAccessFor(bool imagesFitStages, bool hostMemory)
{
    if (imagesFitStages)
        return FrameAccess::InPlace;
    return hostMemory ? FrameAccess::PackedCopies : FrameAccess::Refused;
}

} // namespace Vexa
