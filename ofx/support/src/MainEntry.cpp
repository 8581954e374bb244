/*
 * Routes every host action for the plug-in through one noexcept entry point. mainEntry rejects a
 * null factory or action, and dispatch handles the actions that need no live instance against the
 * factory: load, unload, describe, describe-in-context, create, destroy and VRAM allocation.
 * Everything else goes to instanceAction, which finds the ImageEffect stored in the effect's
 * instance-data property and calls the matching member. createInstance stores the factory-made
 * effect in that property and destroyInstance takes it back and deletes it, so instance actions
 * only work between those two calls. Returning kOfxStatReplyDefault tells the host to fall back on
 * its own behaviour, and mainEntry turns every exception into a status and a log line.
 */
#include <cstring>
#include <memory>
#include <new>

#include "ofxs/ActionArguments.h"
#include "ofxs/Exceptions.h"
#include "ofxs/FilmLight.h"
#include "ofxs/HostDescription.h"
#include "ofxs/ImageEffect.h"
#include "ofxs/ImageEffectDescriptor.h"
#include "ofxs/Log.h"
#include "ofxs/PluginFactory.h"
#include "ofxs/Suites.h"

namespace OFX {

// Does nothing by default, so a factory that has no use for the allocated VRAM needs no override.
void PluginFactory::setAllocatedVRAM(double, int, void*) {}

namespace Private {
namespace {

// Compares by content, so an equal action string at a different address still matches.
bool is(const char* action, const char* name) { return std::strcmp(action, name) == 0; }

// The host passes the effect as const void*; the const is dropped because the suite calls take a
// mutable handle.
OfxImageEffectHandle effectHandle(const void* handle) {
    return static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
}

// Throws through checkStatus if the host refuses to hand out the effect's property set.
PropertySet effectProperties(OfxImageEffectHandle handle) {
    OfxPropertySetHandle props = nullptr;
    checkStatus(imageEffectSuite().getPropertySet(handle, &props), "getPropertySet", "effect");
    return PropertySet(props);
}

// Recovers the ImageEffect that createInstance stored in kOfxPropInstanceData. A null pointer is
// reported as a bad handle, whether the instance was never created or has already been destroyed.
ImageEffect& instanceOf(const void* handle) {
    auto* effect = static_cast<ImageEffect*>(effectProperties(effectHandle(handle)).propGetPointer(kOfxPropInstanceData));
    if (!effect) throw Exception::Suite(kOfxStatErrBadHandle, "the host named an effect instance that was never created");
    return *effect;
}

// Suites are fetched first so that everything after them, including the host description and the
// factory's own load, can call through them.
OfxStatus load(PluginFactory& factory) {
    fetchSuites();
    setHostDescription(readHostDescription(PropertySet(host()->host)));
    factory.load();
    return kOfxStatOK;
}

OfxStatus createInstance(PluginFactory& factory, const void* handle) {
    const PropertySet props = effectProperties(effectHandle(handle));
    const ContextEnum context = contextFromString(props.propGetString(kOfxImageEffectPropContext));
    // The unique_ptr owns the new effect until the host has accepted the pointer, so a throwing
    // propSetPointer deletes it instead of leaking it.
    std::unique_ptr<ImageEffect> effect(factory.createInstance(effectHandle(handle), context));
    if (!effect) throw Exception::Failed("the factory created no instance");
    props.propSetPointer(kOfxPropInstanceData, effect.get());
    // Ownership passes to the property only after the set succeeded; destroyInstance takes it
    // back.
    effect.release();
    return kOfxStatOK;
}

// Takes ownership back and clears the property before returning; the effect is deleted when the
// unique_ptr leaves scope, and a null pointer makes that a no-op.
OfxStatus destroyInstance(const void* handle) {
    const PropertySet props = effectProperties(effectHandle(handle));
    std::unique_ptr<ImageEffect> effect(static_cast<ImageEffect*>(props.propGetPointer(kOfxPropInstanceData)));
    props.propSetPointer(kOfxPropInstanceData, nullptr);
    return kOfxStatOK;
}

// The Metal device is optional and reads as null when the host did not set it; amount and CUDA
// device are required.
OfxStatus setAllocatedVRAM(PluginFactory& factory, const PropertySet& in) {
    const double amount = in.propGetDouble(kFilmLightPropAllocatedVRAM);
    const int device = in.propGetInt(kFilmLightPropCUDADevice);
    factory.setAllocatedVRAM(amount, device, in.propGetPointerOr(kFilmLightPropMetalDevice, nullptr));
    return kOfxStatOK;
}

// Both values start at the default so an effect that leaves them untouched still reports
// something. If wished is below required it is raised: required 4.0 and wished 2.0 are published
// as {4.0, 4.0} and an error is logged.
OfxStatus getVRAMRequirements(ImageEffect& effect, const PropertySet& in, const PropertySet& out) {
    double required = FilmLight::kDefaultVRAMRequirement;
    double wished = FilmLight::kDefaultVRAMRequirement;
    effect.getVRAMRequirements(readVRAMRequirementsArguments(in), required, wished);
    if (required > wished) {
        wished = required;
        Log::error(true, "Filmlight VRAM Requirements: VRAM amount wished for is lower than VRAM amount required.");
    }
    out.propSetDoubleN(kFilmLightPropVRAMRequired, {required, wished});
    return kOfxStatOK;
}

// Time starts as the action's time, so an effect can name a source clip without shifting time. The
// default reply is used when the effect declines, or claims identity but names no clip.
OfxStatus isIdentity(ImageEffect& effect, const PropertySet& in, const PropertySet& out) {
    const IsIdentityArguments args = readIsIdentityArguments(in);
    Clip* clip = nullptr;
    double time = args.time;
    if (!effect.isIdentity(args, clip, time) || !clip) return kOfxStatReplyDefault;
    out.propSetString(kOfxPropName, clip->getName());
    out.propSetDouble(kOfxPropTime, time);
    return kOfxStatOK;
}

// The rectangle goes out in x1, y1, x2, y2 order; a false return leaves the host's default region
// in place.
OfxStatus regionOfDefinition(ImageEffect& effect, const PropertySet& in, const PropertySet& out) {
    OfxRectD rod{};
    if (!effect.getRegionOfDefinition(readRegionOfDefinitionArguments(in), rod)) return kOfxStatReplyDefault;
    out.propSetDoubleN(kOfxImageEffectPropRegionOfDefinition, {rod.x1, rod.y1, rod.x2, rod.y2});
    return kOfxStatOK;
}

// Routes by the changed object's type; any type other than parameter or clip is accepted and
// ignored.
OfxStatus instanceChanged(ImageEffect& effect, const PropertySet& in) {
    const InstanceChangedArgs args = readInstanceChangedArgs(in);
    const std::string type = in.propGetString(kOfxPropType);
    const std::string name = in.propGetString(kOfxPropName);
    if (type == kOfxTypeParameter)
        effect.changedParam(args, name);
    else if (type == kOfxTypeClip)
        effect.changedClip(args, name);
    return kOfxStatOK;
}

// The instance is resolved before matching, so a stale handle fails even for an unknown action.
// Actions with nothing to report fall through to kOfxStatOK at the end; unrecognised ones get the
// default reply.
OfxStatus instanceAction(const char* action, const void* handle, const PropertySet& in, const PropertySet& out) {
    ImageEffect& effect = instanceOf(handle);
    if (is(action, kOfxImageEffectActionRender)) {
        effect.render(readRenderArguments(in));
    } else if (is(action, kOfxImageEffectActionBeginSequenceRender)) {
        effect.beginSequenceRender(readSequenceRenderArguments(in));
    } else if (is(action, kOfxImageEffectActionEndSequenceRender)) {
        effect.endSequenceRender(readSequenceRenderArguments(in));
    } else if (is(action, kOfxImageEffectActionIsIdentity)) {
        return isIdentity(effect, in, out);
    } else if (is(action, kOfxImageEffectActionGetRegionOfDefinition)) {
        return regionOfDefinition(effect, in, out);
    } else if (is(action, kOfxImageEffectActionGetClipPreferences)) {
        // The setter writes into the out set; OK is returned only when the effect changed
        // something, otherwise the host keeps its own preferences.
        ClipPreferencesSetter preferences(out.handle());
        effect.getClipPreferences(preferences);
        return preferences.changed() ? kOfxStatOK : kOfxStatReplyDefault;
    } else if (is(action, kOfxActionInstanceChanged)) {
        return instanceChanged(effect, in);
    } else if (is(action, kOfxActionBeginInstanceChanged)) {
        effect.beginChanged(changeReasonFromString(in.propGetString(kOfxPropChangeReason)));
    } else if (is(action, kOfxActionEndInstanceChanged)) {
        effect.endChanged(changeReasonFromString(in.propGetString(kOfxPropChangeReason)));
    } else if (is(action, kOfxActionPurgeCaches)) {
        effect.purgeCaches();
    } else if (is(action, kOfxActionSyncPrivateData)) {
        effect.syncPrivateData();
    } else if (is(action, kOfxActionBeginInstanceEdit)) {
        effect.beginEdit();
    } else if (is(action, kOfxActionEndInstanceEdit)) {
        effect.endEdit();
    } else if (is(action, kFilmLightActionGetVRAMRequirements)) {
        return getVRAMRequirements(effect, in, out);
    } else {
        return kOfxStatReplyDefault;
    }
    return kOfxStatOK;
}

// Instance-free actions are tested first because they arrive before an instance exists, or carry a
// descriptor handle. A null handle past that point cannot name an instance, so it gets the default
// reply rather than a failed lookup.
OfxStatus dispatch(PluginFactory& factory, const char* action, const void* handle, OfxPropertySetHandle inArgs,
                   OfxPropertySetHandle outArgs) {
    const PropertySet in(inArgs);
    const PropertySet out(outArgs);
    if (is(action, kOfxActionLoad)) return load(factory);
    if (is(action, kOfxActionUnload)) {
        factory.unload();
        return kOfxStatOK;
    }
    if (is(action, kOfxActionDescribe)) {
        ImageEffectDescriptor descriptor(effectHandle(handle));
        factory.describe(descriptor);
        return kOfxStatOK;
    }
    if (is(action, kOfxImageEffectActionDescribeInContext)) {
        ImageEffectDescriptor descriptor(effectHandle(handle));
        factory.describeInContext(descriptor, contextFromString(in.propGetString(kOfxImageEffectPropContext)));
        return kOfxStatOK;
    }
    if (is(action, kOfxActionCreateInstance)) return createInstance(factory, handle);
    if (is(action, kOfxActionDestroyInstance)) return destroyInstance(handle);
    if (is(action, kFilmLightActionSetAllocatedVRAM)) return setAllocatedVRAM(factory, in);
    if (!handle) return kOfxStatReplyDefault;
    return instanceAction(action, handle, in, out);
}

}  // namespace

// A null factory or action is rejected before anything is dereferenced. Catches go from specific
// to general; Exception::Suite passes its own status through, such as kOfxStatErrBadHandle from
// instanceOf.
OfxStatus mainEntry(PluginFactory* factory, const char* action, const void* handle, OfxPropertySetHandle inArgs,
                    OfxPropertySetHandle outArgs) noexcept {
    // The wall: whatever happens below, the host gets a status and the log gets a line.
    try {
        if (!factory || !action) return kOfxStatErrBadHandle;
        return dispatch(*factory, action, handle, inArgs, outArgs);
    } catch (const std::bad_alloc&) {
        Log::error(true, "Caught std::bad_alloc in %s", action);
        return kOfxStatErrMemory;
    } catch (const Exception::Suite& e) {
        Log::error(true, "Caught OFX::Exception::Suite: %s", e.what());
        return e.status();
    } catch (const Exception::HostInadequate& e) {
        Log::error(true, "Caught OFX::Exception::HostInadequate: %s", e.what());
        return kOfxStatErrMissingHostFeature;
    } catch (const Exception::PropertyUnknownToHost& e) {
        Log::error(true, "Caught OFX::Exception::PropertyUnknownToHost: %s", e.what());
        return kOfxStatFailed;
    } catch (const Exception::PropertyValueIllegalToHost& e) {
        Log::error(true, "Caught OFX::Exception::PropertyValueIllegalToHost: %s", e.what());
        return kOfxStatFailed;
    } catch (const Exception::TypeRequest& e) {
        Log::error(true, "Caught OFX::Exception::TypeRequest: %s", e.what());
        return kOfxStatFailed;
    } catch (const std::exception& e) {
        Log::error(true, "Caught std::exception: %s", e.what());
        return kOfxStatFailed;
    } catch (...) {
        Log::error(true, "Caught an unknown exception in %s", action);
        return kOfxStatFailed;
    }
}

}  // namespace Private
}  // namespace OFX
