#pragma once
#include <string>

#include "ofxs/Enums.h"
#include "ofxs/PropertySet.h"

namespace OFX {

// An image fetched from a clip. Owns the host's image handle and releases it on destruction,
// so an image never outlives the action that fetched it by accident.
class Image {
public:
    explicit Image(OfxPropertySetHandle handle);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    const PropertySet& getPropertySet() const { return properties_; }
    // Host memory for CPU renders; a device pointer when the host enabled a GPU route.
    void* getPixelData() const { return data_; }
    const OfxRectI& getBounds() const { return bounds_; }
    const OfxRectI& getRegionOfDefinition() const { return rod_; }
    int getRowBytes() const { return rowBytes_; }
    BitDepthEnum getPixelDepth() const { return depth_; }
    PixelComponentEnum getPixelComponents() const { return components_; }
    int getPixelComponentCount() const { return componentCount(components_); }
    OfxPointD getRenderScale() const { return renderScale_; }
    double getPixelAspectRatio() const { return pixelAspectRatio_; }
    FieldEnum getField() const { return field_; }
    std::string getUniqueIdentifier() const;

    // Address of pixel (x, y), or nullptr outside the bounds. Rows may run in either direction.
    void* getPixelAddress(int x, int y) const;

private:
    PropertySet properties_;
    void* data_ = nullptr;
    OfxRectI bounds_{};
    OfxRectI rod_{};
    int rowBytes_ = 0;
    BitDepthEnum depth_ = BitDepthEnum::eBitDepthNone;
    PixelComponentEnum components_ = PixelComponentEnum::ePixelComponentNone;
    OfxPointD renderScale_{1.0, 1.0};
    double pixelAspectRatio_ = 1.0;
    FieldEnum field_ = FieldEnum::eFieldNone;
};

}  // namespace OFX
