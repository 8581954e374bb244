/*
 * Wraps an image fetched from a host clip. The constructor reads the pixel pointer, bounds, row
 * stride, depth, components, scale and field from the image's property set and caches them. The
 * destructor gives the image back to the host. getPixelAddress combines the cached values to find
 * a single pixel.
 */
#include "ofxs/Image.h"

#include "ofxs/Log.h"
#include "ofxs/Suites.h"

namespace OFX {
namespace {

// The four values are read in the order x1, y1, x2, y2 from indices 0 to 3.
OfxRectI readRect(const PropertySet& p, const char* name) {
    return OfxRectI{p.propGetInt(name, 0), p.propGetInt(name, 1), p.propGetInt(name, 2), p.propGetInt(name, 3)};
}

}  // namespace

// The handle is released on every failure path: if any required property read throws, the image
// goes back to the host and the exception is rethrown.
Image::Image(OfxPropertySetHandle handle) : properties_(handle) {
    try {
        data_ = properties_.propGetPointer(kOfxImagePropData);
        bounds_ = readRect(properties_, kOfxImagePropBounds);
        rod_ = readRect(properties_, kOfxImagePropRegionOfDefinition);
        rowBytes_ = properties_.propGetInt(kOfxImagePropRowBytes);
        depth_ = bitDepthFromString(properties_.propGetString(kOfxImageEffectPropPixelDepth));
        components_ = pixelComponentsFromString(properties_.propGetString(kOfxImageEffectPropComponents));
        // Render scale and pixel aspect ratio default to 1.0 when the host leaves them out.
        renderScale_ = OfxPointD{properties_.propGetDoubleOr(kOfxImageEffectPropRenderScale, 1.0, 0),
                                 properties_.propGetDoubleOr(kOfxImageEffectPropRenderScale, 1.0, 1)};
        pixelAspectRatio_ = properties_.propGetDoubleOr(kOfxImagePropPixelAspectRatio, 1.0);
        field_ = fieldFromString(properties_.propGetStringOr(kOfxImagePropField, kOfxImageFieldNone));
    } catch (...) {
        // The destructor will not run: give the image back before the exception leaves.
        Private::imageEffectSuite().clipReleaseImage(handle);
        throw;
    }
}

Image::~Image() {
    try {
        const OfxStatus status = Private::imageEffectSuite().clipReleaseImage(properties_.handle());
        // A release status other than OK is only logged, because the destructor cannot report it
        // to the caller.
        Log::error(status != kOfxStatOK, "Releasing an image failed with status %d", status);
    } catch (...) {
        // A destructor must not throw; without the suite there is nothing to give back to.
    }
}

std::string Image::getUniqueIdentifier() const { return properties_.propGetStringOr(kOfxImagePropUniqueIdentifier, ""); }

// Returns null when there is no pixel data or the point lies outside the bounds. x2 and y2 are
// exclusive.
void* Image::getPixelAddress(int x, int y) const {
    if (!data_ || x < bounds_.x1 || x >= bounds_.x2 || y < bounds_.y1 || y >= bounds_.y2) return nullptr;
    const std::ptrdiff_t pixelBytes = std::ptrdiff_t{componentCount(components_)} * bytesPerComponent(depth_);
    // The products use ptrdiff_t so they do not overflow in int. For example, with bounds x1=10
    // and y1=20, RGBA byte pixels (4 bytes each) and rowBytes 4096, pixel (12,21) lies at data +
    // 1×4096 + 2×4 = data + 4104.
    return static_cast<char*>(data_) + std::ptrdiff_t{y - bounds_.y1} * rowBytes_ + std::ptrdiff_t{x - bounds_.x1} * pixelBytes;
}

}  // namespace OFX
