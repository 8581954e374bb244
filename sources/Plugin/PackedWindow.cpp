/*
 * Copies a render window between a host image and a row-major float4 buffer sized to that window,
 * one pixel at a time through getPixelAddress, and skips pixels the image gives no address for.
 * The constructor zero-fills the buffer, so skipped reads stay zero.
 */
#include "Plugin/PackedWindow.h"

#include <algorithm>
#include <cstring>

namespace Vexa {

namespace {

bool isFloatRgba(const OFX::Image& image)
{
    return image.getPixelDepth() == OFX::BitDepthEnum::eBitDepthFloat &&
           image.getPixelComponents() == OFX::PixelComponentEnum::ePixelComponentRGBA;
}

} // namespace

// Width and height are clamped at zero, so an inverted window gives an empty buffer. A window from
// x 10 to 14 and y 0 to 2 holds 4 × 2 = 8 pixels.
PackedWindow::PackedWindow(const OfxRectI& window)
    : m_window(window), m_width(std::max(0, window.x2 - window.x1)), m_height(std::max(0, window.y2 - window.y1)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), float4{0.f, 0.f, 0.f, 0.f})
{
}

void PackedWindow::copyFrom(const OFX::Image* image)
{
    if (!image || !isFloatRgba(*image))
        return;
    // Buffer pixel (x, y) sits at index y × width + x and maps to image pixel (x1 + x, y1 + y).
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            if (const void* pixel = image->getPixelAddress(m_window.x1 + x, m_window.y1 + y))
                std::memcpy(&m_pixels[static_cast<std::size_t>(y) * m_width + x], pixel, sizeof(float4));
}

void PackedWindow::copyTo(OFX::Image& image) const
{
    // Nothing is written into an image that is not float RGBA.
    if (!isFloatRgba(image))
        return;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            if (void* pixel = image.getPixelAddress(m_window.x1 + x, m_window.y1 + y))
                std::memcpy(pixel, &m_pixels[static_cast<std::size_t>(y) * m_width + x], sizeof(float4));
}

} // namespace Vexa
