/*
 * Implements the per-instance side of an effect. The constructor pulls the instance's parameter
 * set and property set from the host and reads its context. Clips are fetched on first use and
 * cached by name, and messages go through the host's message suites, using version 2 when the host
 * has it. ClipPreferencesSetter writes clip preferences into the action's out-arguments under
 * per-clip property names and records that something was written. The remaining virtuals are empty
 * defaults for an effect subclass to override.
 */
#include "ofxs/ImageEffect.h"

#include "ofxs/Exceptions.h"
#include "ofxs/Suites.h"

namespace OFX {

using Private::imageEffectSuite;

namespace {

// A failing status throws through checkStatus, so the caller never receives a handle from a failed
// call.
OfxPropertySetHandle effectProperties(OfxImageEffectHandle handle) {
    OfxPropertySetHandle props = nullptr;
    checkStatus(imageEffectSuite().getPropertySet(handle, &props), "getPropertySet", "effect instance");
    return props;
}

OfxParamSetHandle effectParams(OfxImageEffectHandle handle) {
    OfxParamSetHandle params = nullptr;
    checkStatus(imageEffectSuite().getParamSet(handle, &params), "getParamSet", "effect instance");
    return params;
}

// For example, prefix "OfxImageClipPropDepth" with a clip named "Source" gives
// "OfxImageClipPropDepth_Source".
std::string clipProperty(const char* prefix, const Clip& clip) { return std::string(prefix) + "_" + clip.getName(); }

// An empty id is sent to the host as a null pointer rather than an empty string.
const char* idOrNull(const std::string& id) { return id.empty() ? nullptr : id.c_str(); }

}  // namespace

void ClipPreferencesSetter::setClipComponents(const Clip& clip, PixelComponentEnum c) {
    getOutArgs().propSetString(clipProperty("OfxImageClipPropComponents", clip).c_str(), toString(c));
}
void ClipPreferencesSetter::setClipBitDepth(const Clip& clip, BitDepthEnum d) {
    getOutArgs().propSetString(clipProperty("OfxImageClipPropDepth", clip).c_str(), toString(d));
}
void ClipPreferencesSetter::setPixelAspectRatio(const Clip& clip, double par) {
    getOutArgs().propSetDouble(clipProperty("OfxImageClipPropPAR", clip).c_str(), par);
}
void ClipPreferencesSetter::setPreferredColourspaces(const Clip& clip, const std::vector<std::string>& colourspaces) {
    getOutArgs().propSetStringN(clipProperty(kOfxImageClipPropPreferredColourspaces, clip).c_str(), colourspaces);
}
void ClipPreferencesSetter::setOutputFrameVarying(bool varying) {
    getOutArgs().propSetInt(kOfxImageEffectFrameVarying, varying ? 1 : 0);
}
// Every setter goes through this method, so changed_ becomes true as soon as any preference is
// written, even one that equals the current value.
const PropertySet& ClipPreferencesSetter::getOutArgs() {
    changed_ = true;
    return outArgs_;
}

// context_ reads properties_, so it depends on properties_ being initialised before it. A failure
// in either host call throws out of the constructor.
ImageEffect::ImageEffect(OfxImageEffectHandle handle)
    : ParamSet(effectParams(handle)), handle_(handle), properties_(effectProperties(handle)),
      context_(contextFromString(properties_.propGetString(kOfxImageEffectPropContext))) {}

ImageEffect::~ImageEffect() = default;

// The mutex guards the cache. The first call for a name asks the host, and later calls return the
// same Clip, which the map owns for as long as the effect exists.
Clip* ImageEffect::fetchClip(const std::string& name) {
    std::lock_guard lock(clipsMutex_);
    auto found = clips_.find(name);
    if (found != clips_.end()) return found->second.get();
    OfxImageClipHandle clip = nullptr;
    OfxPropertySetHandle props = nullptr;
    // On failure this throws before anything is inserted, so a later call for the same name asks
    // the host again.
    checkStatus(imageEffectSuite().clipGetHandle(handle_, name.c_str(), &clip, &props), "clipGetHandle", name);
    return clips_.emplace(name, std::make_unique<Clip>(name, clip, props)).first->second.get();
}

// Any non-zero answer from the host counts as an abort request.
bool ImageEffect::abort() const { return imageEffectSuite().abort(handle_) != 0; }

OfxStatus ImageEffect::sendMessage(MessageType type, const std::string& id, const std::string& text) {
    // Never pass the text as the format: it may contain '%' (file names, user input).
    return Private::messageSuite().message(handle_, toString(type), idOrNull(id), "%s", text.c_str());
}

// If the host lacks message suite version 2, the text goes out as an ordinary message instead of a
// persistent one.
OfxStatus ImageEffect::setPersistentMessage(MessageType type, const std::string& id, const std::string& text) {
    if (const OfxMessageSuiteV2* v2 = Private::messageSuiteV2())
        return v2->setPersistentMessage(handle_, toString(type), idOrNull(id), "%s", text.c_str());
    return sendMessage(type, id, text);
}

// Without version 2 there is no persistent message to clear, so the method reports OK.
OfxStatus ImageEffect::clearPersistentMessage() {
    if (const OfxMessageSuiteV2* v2 = Private::messageSuiteV2()) return v2->clearPersistentMessage(handle_);
    return kOfxStatOK;
}

void ImageEffect::beginSequenceRender(const SequenceRenderArguments&) {}
void ImageEffect::endSequenceRender(const SequenceRenderArguments&) {}
// The default answer is "not an identity", leaving the clip and time outputs untouched.
bool ImageEffect::isIdentity(const IsIdentityArguments&, Clip*&, double&) { return false; }
// Returning false leaves the rectangle untouched.
bool ImageEffect::getRegionOfDefinition(const RegionOfDefinitionArguments&, OfxRectD&) { return false; }
void ImageEffect::getClipPreferences(ClipPreferencesSetter&) {}
void ImageEffect::changedParam(const InstanceChangedArgs&, const std::string&) {}
void ImageEffect::changedClip(const InstanceChangedArgs&, const std::string&) {}
void ImageEffect::beginChanged(ChangeReason) {}
void ImageEffect::endChanged(ChangeReason) {}
void ImageEffect::purgeCaches() {}
void ImageEffect::syncPrivateData() {}
void ImageEffect::beginEdit() {}
void ImageEffect::endEdit() {}
void ImageEffect::getVRAMRequirements(const VRAMRequirementsArguments&, double&, double&) {}

}  // namespace OFX
