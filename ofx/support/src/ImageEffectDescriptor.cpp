/*
 * Builds a plugin's description during the describe stage. The constructor takes the descriptor's
 * property and parameter sets from the host. Setters write flags and strings into the properties,
 * and the define calls register clips and parameters with the host once per name. Clips and
 * parameters are owned by maps keyed by name, so repeating a definition returns the same object,
 * while reusing a parameter name with a different descriptor type throws. Lists of contexts and
 * depths are kept locally and rewritten in full on each addition.
 */
#include "ofxs/ImageEffectDescriptor.h"

#include <type_traits>

#include "ofxs/Exceptions.h"
#include "ofxs/FilmLight.h"
#include "ofxs/HostDescription.h"
#include "ofxs/Log.h"
#include "ofxs/Suites.h"

namespace OFX {

using Private::imageEffectSuite;
using Private::parameterSuite;

// The property set is fetched before the parameter set, and a failure in either throws out of the
// constructor.
ImageEffectDescriptor::ImageEffectDescriptor(OfxImageEffectHandle handle) : handle_(handle) {
    OfxPropertySetHandle props = nullptr;
    checkStatus(imageEffectSuite().getPropertySet(handle_, &props), "getPropertySet", "effect descriptor");
    properties_ = PropertySet(props);
    checkStatus(imageEffectSuite().getParamSet(handle_, &paramSet_), "getParamSet", "effect descriptor");
}

ImageEffectDescriptor::~ImageEffectDescriptor() = default;

// Read from the host on each call; the value is not cached.
std::string ImageEffectDescriptor::getBundlePath() const { return properties_.propGetString(kOfxPluginPropFilePath); }

// The same text is used for the label, short label and long label.
void ImageEffectDescriptor::setLabel(const std::string& label) { setLabels(label, label, label); }

void ImageEffectDescriptor::setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel) {
    properties_.propSetString(kOfxPropLabel, label);
    properties_.propSetString(kOfxPropShortLabel, shortLabel);
    properties_.propSetString(kOfxPropLongLabel, longLabel);
}

void ImageEffectDescriptor::setPluginGrouping(const std::string& g) {
    properties_.propSetString(kOfxImageEffectPluginPropGrouping, g);
}
void ImageEffectDescriptor::setPluginDescription(const std::string& d) {
    properties_.propSetString(kOfxPropPluginDescription, d);
}

// The host receives the complete list each time. Adding the same context twice keeps both entries.
void ImageEffectDescriptor::addSupportedContext(ContextEnum c) {
    contexts_.push_back(toString(c));
    properties_.propSetStringN(kOfxImageEffectPropSupportedContexts, contexts_);
}

// The same list rule applies as for contexts: the whole depth list is written after each addition.
void ImageEffectDescriptor::addSupportedBitDepth(BitDepthEnum d) {
    depths_.push_back(toString(d));
    properties_.propSetStringN(kOfxImageEffectPropSupportedPixelDepths, depths_);
}

void ImageEffectDescriptor::setSingleInstance(bool v) { properties_.propSetInt(kOfxImageEffectPluginPropSingleInstance, v ? 1 : 0); }
void ImageEffectDescriptor::setHostFrameThreading(bool v) {
    properties_.propSetInt(kOfxImageEffectPluginPropHostFrameThreading, v ? 1 : 0);
}
void ImageEffectDescriptor::setSupportsMultiResolution(bool v) {
    properties_.propSetInt(kOfxImageEffectPropSupportsMultiResolution, v ? 1 : 0);
}
void ImageEffectDescriptor::setSupportsTiles(bool v) { properties_.propSetInt(kOfxImageEffectPropSupportsTiles, v ? 1 : 0); }
void ImageEffectDescriptor::setTemporalClipAccess(bool v) {
    properties_.propSetInt(kOfxImageEffectPropTemporalClipAccess, v ? 1 : 0);
}
void ImageEffectDescriptor::setRenderTwiceAlways(bool v) {
    properties_.propSetInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways, v ? 1 : 0);
}
void ImageEffectDescriptor::setSupportsMultipleClipPARs(bool v) {
    properties_.propSetInt(kOfxImageEffectPropSupportsMultipleClipPARs, v ? 1 : 0);
}
void ImageEffectDescriptor::setSupportsMultipleClipDepths(bool v) {
    properties_.propSetInt(kOfxImageEffectPropSupportsMultipleClipDepths, v ? 1 : 0);
}
void ImageEffectDescriptor::setRenderThreadSafety(RenderSafetyEnum s) {
    properties_.propSetString(kOfxImageEffectPluginRenderThreadSafety, toString(s));
}

// A property the host does not accept is only logged, and the description carries on without it.
void ImageEffectDescriptor::setOptionalString(const char* property, const char* value, const char* logName) {
    if (!properties_.propTrySetString(property, value)) Log::print("Host does not have %s property", logName);
}

// The flag is written as the string "true" or "false", not as an integer.
void ImageEffectDescriptor::setSupportsCudaRender(bool v) {
    setOptionalString(kOfxImageEffectPropCudaRenderSupported, v ? "true" : "false", "kOfxImageEffectPropCudaRenderSupported");
}
void ImageEffectDescriptor::setSupportsCudaStream(bool v) {
    setOptionalString(kOfxImageEffectPropCudaStreamSupported, v ? "true" : "false", "kOfxImageEffectPropCudaStreamSupported");
}
void ImageEffectDescriptor::setNoSpatialAwareness(bool v) {
    setOptionalString(kOfxImageEffectPropNoSpatialAwareness, v ? "true" : "false", "kOfxImageEffectPropNoSpatialAwareness");
}
void ImageEffectDescriptor::setColourManagementStyle(ColourManagementStyleEnum s) {
    setOptionalString(kOfxImageEffectPropColourManagementStyle, toString(s), "kOfxImageEffectPropColourManagementStyle");
}

// The first call defines the clip with the host. Later calls with the same name return the
// existing descriptor without asking the host again.
ClipDescriptor* ImageEffectDescriptor::defineClip(const std::string& name) {
    auto found = clips_.find(name);
    if (found != clips_.end()) return found->second.get();
    OfxPropertySetHandle props = nullptr;
    checkStatus(imageEffectSuite().clipDefine(handle_, name.c_str(), &props), "clipDefine", name);
    return clips_.emplace(name, std::make_unique<ClipDescriptor>(name, props)).first->second.get();
}

template <class Descriptor, class... Extra>
Descriptor* ImageEffectDescriptor::define(const std::string& name, ParamTypeEnum type, const char* hostType, Extra... extra) {
    auto found = params_.find(name);
    if (found != params_.end()) {
        // dynamic_cast also accepts an existing descriptor whose type is derived from Descriptor.
        if (auto* existing = dynamic_cast<Descriptor*>(found->second.get())) return existing;
        // The message names the type the parameter already has, taken from the existing
        // descriptor.
        throw Exception::TypeRequest("parameter " + name + " is already defined as a " + toString(found->second->getType()));
    }
    OfxPropertySetHandle props = nullptr;
    checkStatus(parameterSuite().paramDefine(paramSet_, hostType, name.c_str(), &props), "paramDefine", name);
    std::unique_ptr<Descriptor> descriptor;
    // A descriptor type that can be built from the name, the handle and the extras uses that
    // constructor. Any other type gets the generic constructor, which takes the type enum.
    if constexpr (std::is_constructible_v<Descriptor, std::string, OfxPropertySetHandle, Extra...>)
        descriptor = std::make_unique<Descriptor>(name, props, extra...);
    else
        descriptor = std::make_unique<Descriptor>(name, type, props);
    // The raw pointer is taken before the move into the map. The map then owns the descriptor, so
    // the pointer stays valid as long as this object does.
    Descriptor* raw = descriptor.get();
    params_.emplace(name, std::move(descriptor));
    return raw;
}

DoubleParamDescriptor* ImageEffectDescriptor::defineDoubleParam(const std::string& n) {
    return define<DoubleParamDescriptor>(n, ParamTypeEnum::eDoubleParam, kOfxParamTypeDouble);
}
IntParamDescriptor* ImageEffectDescriptor::defineIntParam(const std::string& n) {
    return define<IntParamDescriptor>(n, ParamTypeEnum::eIntParam, kOfxParamTypeInteger);
}
BooleanParamDescriptor* ImageEffectDescriptor::defineBooleanParam(const std::string& n) {
    return define<BooleanParamDescriptor>(n, ParamTypeEnum::eBooleanParam, kOfxParamTypeBoolean);
}
StringParamDescriptor* ImageEffectDescriptor::defineStringParam(const std::string& n) {
    return define<StringParamDescriptor>(n, ParamTypeEnum::eStringParam, kOfxParamTypeString);
}
ChoiceParamDescriptor* ImageEffectDescriptor::defineChoiceParam(const std::string& n) {
    return define<ChoiceParamDescriptor>(n, ParamTypeEnum::eChoiceParam, kOfxParamTypeChoice);
}
StrChoiceParamDescriptor* ImageEffectDescriptor::defineStrChoiceParam(const std::string& n) {
    // Reads the stored host description, so the result depends on what setHostDescription stored
    // before this call.
    const bool native = getImageEffectHostDescription()->supportsStrChoice;
    // Without native support the host sees an ordinary choice parameter. The local descriptor
    // stays a StrChoice and receives the native flag.
    return define<StrChoiceParamDescriptor>(n, ParamTypeEnum::eStrChoiceParam,
                                            native ? kOfxParamTypeStrChoice : kOfxParamTypeChoice, native);
}
PushButtonParamDescriptor* ImageEffectDescriptor::definePushButtonParam(const std::string& n) {
    return define<PushButtonParamDescriptor>(n, ParamTypeEnum::ePushButtonParam, kOfxParamTypePushButton);
}
GroupParamDescriptor* ImageEffectDescriptor::defineGroupParam(const std::string& n) {
    return define<GroupParamDescriptor>(n, ParamTypeEnum::eGroupParam, kOfxParamTypeGroup);
}
PageParamDescriptor* ImageEffectDescriptor::definePageParam(const std::string& n) {
    return define<PageParamDescriptor>(n, ParamTypeEnum::ePageParam, kOfxParamTypePage);
}

}  // namespace OFX
