#pragma once
// A render window of a host image as a packed float RGBA buffer, for images whose rows the GPU
// stages cannot address directly (padded or bottom-up rows, windows beyond the bounds).
// Copies go through the image's bounds-checked pixel addresses, so nothing outside a host
// buffer is ever read or written.

#include <ofxs/Image.h>

#include <vector_types.h>

#include <vector>

namespace Vexa {

class PackedWindow {
public:
    explicit PackedWindow(const OfxRectI& window);

    // Pixels the image lacks (or an image that is not float RGBA) read as zero.
    void copyFrom(const OFX::Image* image);
    // Writes only the pixels of the window that lie inside the image.
    void copyTo(OFX::Image& image) const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    float4* data() { return m_pixels.data(); }
    const float4* data() const { return m_pixels.data(); }

private:
    OfxRectI m_window;
    int m_width;
    int m_height;
    std::vector<float4> m_pixels;
};

} // namespace Vexa
