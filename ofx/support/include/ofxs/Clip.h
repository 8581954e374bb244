#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ofxs/Enums.h"
#include "ofxs/Image.h"
#include "ofxs/PropertySet.h"

namespace OFX {

// A clip as declared in describe-in-context.
class ClipDescriptor {
public:
    ClipDescriptor(std::string name, OfxPropertySetHandle properties);
    const std::string& getName() const { return name_; }
    const PropertySet& getPropertySet() const { return properties_; }

    void setLabel(const std::string& label);
    void addSupportedComponent(PixelComponentEnum components);
    void setTemporalClipAccess(bool temporal);
    void setSupportsTiles(bool tiles);
    void setIsMask(bool mask);
    void setOptional(bool optional);

private:
    std::string name_;
    PropertySet properties_;
    std::vector<std::string> components_;
};

// A clip of an effect instance, owned by the effect.
class Clip {
public:
    Clip(std::string name, OfxImageClipHandle handle, OfxPropertySetHandle properties);
    const std::string& getName() const { return name_; }
    OfxImageClipHandle getHandle() const { return handle_; }
    const PropertySet& getPropertySet() const { return properties_; }

    BitDepthEnum getPixelDepth() const;
    PixelComponentEnum getPixelComponents() const;
    double getPixelAspectRatio() const;
    double getFrameRate() const;
    bool isConnected() const;
    OfxRectD getRegionOfDefinition(double time) const;

    // The image at that time, or nullptr when the host has none (kOfxStatFailed): callers treat
    // a missing image as black. Out of memory throws std::bad_alloc.
    std::unique_ptr<Image> fetchImage(double time) const;
    std::unique_ptr<Image> fetchImage(double time, const OfxRectD& region) const;

private:
    std::unique_ptr<Image> fetch(double time, const OfxRectD* region) const;
    std::string name_;
    OfxImageClipHandle handle_;
    PropertySet properties_;
};

}  // namespace OFX
