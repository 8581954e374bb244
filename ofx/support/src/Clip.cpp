/*
 * Wraps clips twice over: ClipDescriptor writes a clip's declared properties during description,
 * and Clip reads an instance's pixel format, aspect, frame rate, connection and region of
 * definition, and fetches images through the image effect suite. Property reads and writes throw
 * on a refused call unless an "Or" or "Try" variant is used.
 */
#include "ofxs/Clip.h"

#include <new>

#include "ofxs/Exceptions.h"
#include "ofxs/Suites.h"

namespace OFX {

using Private::imageEffectSuite;

ClipDescriptor::ClipDescriptor(std::string name, OfxPropertySetHandle properties)
    : name_(std::move(name)), properties_(properties) {}

void ClipDescriptor::setLabel(const std::string& label) {
    properties_.propSetString(kOfxPropLabel, label);
    // The main label must be accepted, but a host that refuses the short or long label is ignored.
    properties_.propTrySetString(kOfxPropShortLabel, label.c_str());
    properties_.propTrySetString(kOfxPropLongLabel, label.c_str());
}

void ClipDescriptor::addSupportedComponent(PixelComponentEnum c) {
    // Each call appends and republishes the whole list, so the property always holds every
    // component added so far, duplicates included.
    components_.push_back(toString(c));
    properties_.propSetStringN(kOfxImageEffectPropSupportedComponents, components_);
}

void ClipDescriptor::setTemporalClipAccess(bool v) { properties_.propSetInt(kOfxImageEffectPropTemporalClipAccess, v ? 1 : 0); }
void ClipDescriptor::setSupportsTiles(bool v) { properties_.propSetInt(kOfxImageEffectPropSupportsTiles, v ? 1 : 0); }
void ClipDescriptor::setIsMask(bool v) { properties_.propSetInt(kOfxImageClipPropIsMask, v ? 1 : 0); }
void ClipDescriptor::setOptional(bool v) { properties_.propSetInt(kOfxImageClipPropOptional, v ? 1 : 0); }

Clip::Clip(std::string name, OfxImageClipHandle handle, OfxPropertySetHandle properties)
    : name_(std::move(name)), handle_(handle), properties_(properties) {}

BitDepthEnum Clip::getPixelDepth() const {
    return bitDepthFromString(properties_.propGetString(kOfxImageEffectPropPixelDepth));
}
PixelComponentEnum Clip::getPixelComponents() const {
    return pixelComponentsFromString(properties_.propGetString(kOfxImageEffectPropComponents));
}
// Hosts that do not report an aspect ratio get square pixels.
double Clip::getPixelAspectRatio() const { return properties_.propGetDoubleOr(kOfxImagePropPixelAspectRatio, 1.0); }
double Clip::getFrameRate() const { return properties_.propGetDouble(kOfxImageEffectPropFrameRate); }
bool Clip::isConnected() const { return properties_.propGetInt(kOfxImageClipPropConnected) != 0; }

OfxRectD Clip::getRegionOfDefinition(double time) const {
    OfxRectD rod{};
    checkStatus(imageEffectSuite().clipGetRegionOfDefinition(handle_, time, &rod), "clipGetRegionOfDefinition", name_);
    return rod;
}

std::unique_ptr<Image> Clip::fetchImage(double time) const { return fetch(time, nullptr); }
std::unique_ptr<Image> Clip::fetchImage(double time, const OfxRectD& region) const { return fetch(time, &region); }

// A null region asks the host for the whole image.
std::unique_ptr<Image> Clip::fetch(double time, const OfxRectD* region) const {
    OfxPropertySetHandle image = nullptr;
    const OfxStatus status = imageEffectSuite().clipGetImage(handle_, time, region, &image);
    // kOfxStatFailed means no image is available at that time, reported as nullptr instead of an
    // exception; other errors throw.
    if (status == kOfxStatFailed) return nullptr;
    checkStatus(status, "clipGetImage", name_);
    // A successful call that still yields no handle also gives nullptr.
    if (!image) return nullptr;
    return std::make_unique<Image>(image);
}

}  // namespace OFX
