/*
 * Image owns a zero-filled byte buffer for a rectangle of pixels in a given component layout and
 * bit depth, and maps pixel coordinates to addresses. The constructor checks the bounds and
 * format, picks either a packed or a caller-given row stride, and sizes the storage. With a
 * negative stride it places the first row at the end of the buffer so rows run backward through
 * memory. pixelAddress gives null outside the bounds, and fill writes one float colour into every
 * pixel.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "OfxHost/Host.h"
#include "ofxImageEffect.h"

namespace ofxhost {

namespace {

// Any other component name yields 0, which makes the constructor throw.
int componentsIn(std::string_view c) {
  if (c == kOfxImageComponentRGBA) return 4;
  if (c == kOfxImageComponentRGB) return 3;
  if (c == kOfxImageComponentAlpha) return 1;
  return 0;
}

int bytesPerComponent(std::string_view depth) {
  if (depth == kOfxBitDepthByte) return 1;
  // Half-float and short both take 2 bytes per component.
  if (depth == kOfxBitDepthShort || depth == kOfxBitDepthHalf) return 2;
  if (depth == kOfxBitDepthFloat) return 4;
  return 0;
}

}  // namespace

Image::Image(OfxRectI bounds, std::string components, std::string pixelDepth, std::ptrdiff_t rowBytes)
    : bounds_(bounds), components_(std::move(components)), pixelDepth_(std::move(pixelDepth)) {
  if (bounds.x2 < bounds.x1 || bounds.y2 < bounds.y1) throw HostError("image bounds are inverted");
  // For example, RGBA at float depth gives 4 × 4 = 16 bytes per pixel.
  bytesPerPixel_ = componentsIn(components_) * bytesPerComponent(pixelDepth_);
  if (bytesPerPixel_ == 0) throw HostError("unknown image components or depth: " + components_ + " " + pixelDepth_);
  // A width of 10 at 16 bytes per pixel gives a packed row of 160 bytes.
  const auto packed = static_cast<std::ptrdiff_t>(width()) * bytesPerPixel_;
  // A rowBytes of 0 asks for packed rows; any other value, negative included, is kept as given.
  rowBytes_ = rowBytes == 0 ? packed : rowBytes;
  // Room for whichever layout is asked for, even one that does not fit its own
  // rows, so that a plug-in trusting a bad layout writes into our buffer.
  const std::size_t stride = static_cast<std::size_t>(std::max(std::abs(rowBytes_), packed));
  const std::size_t rows = static_cast<std::size_t>(height());
  // For 10×4 RGBA float with rowBytes −200, stride is 200 and storage is 200 × 4 + 160 + 16 = 976
  // bytes.
  storage_.assign(stride * rows + static_cast<std::size_t>(packed) + 16, 0);
  // In that example origin_ is 600, so row y1 starts at offset 600 and each next row is 200 bytes
  // earlier.
  origin_ = rowBytes_ < 0 && rows > 0 ? stride * (rows - 1) : 0;
}

int Image::componentCount() const { return componentsIn(components_); }

void* Image::pixelAddress(int x, int y) {
  return const_cast<void*>(static_cast<const Image*>(this)->pixelAddress(x, y));
}

const void* Image::pixelAddress(int x, int y) const {
  // Bounds are half-open, so x2 and y2 themselves fall outside and give nullptr.
  if (storage_.empty() || x < bounds_.x1 || x >= bounds_.x2 || y < bounds_.y1 || y >= bounds_.y2) return nullptr;
  return static_cast<const unsigned char*>(data()) + static_cast<std::ptrdiff_t>(y - bounds_.y1) * rowBytes_ +
         static_cast<std::ptrdiff_t>(x - bounds_.x1) * bytesPerPixel_;
}

void Image::fill(float r, float g, float b, float a) {
  if (pixelDepth_ != kOfxBitDepthFloat) throw HostError("fill needs a float image");
  const float rgba[4] = {r, g, b, a};
  const int n = componentCount();
  // For alpha-only images first points at the a value; RGB copies r, g and b, and RGBA copies all
  // four.
  const float* first = n == 1 ? rgba + 3 : rgba;
  for (int y = bounds_.y1; y < bounds_.y2; ++y)
    for (int x = bounds_.x1; x < bounds_.x2; ++x) std::memcpy(pixelAddress(x, y), first, sizeof(float) * n);
}

}  // namespace ofxhost
