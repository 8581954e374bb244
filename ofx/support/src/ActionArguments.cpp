/*
 * Turns the host's in-argument property sets for the render, sequence render, identity, region of
 * definition, instance changed and VRAM requirements actions into plain argument structs.
 * Properties read with throwing getters (time, render scale, render window, frame range, change
 * reason) make the action fail when the host leaves them out. The others fall back to a default.
 * The helpers in the anonymous namespace read scale, window, field, thumbnail flag and GPU routes,
 * so every action that needs one of these reads it the same way.
 */
#include "ofxs/ActionArguments.h"

namespace OFX::Private {
namespace {

// Index 0 is the x scale and index 1 the y scale; a host that omits the property makes this throw.
OfxPointD readScale(const PropertySet& in) {
    return OfxPointD{in.propGetDouble(kOfxImageEffectPropRenderScale, 0), in.propGetDouble(kOfxImageEffectPropRenderScale, 1)};
}

// Indices 0 to 3 fill x1, y1, x2, y2 in that order.
OfxRectI readWindow(const PropertySet& in) {
    return OfxRectI{in.propGetInt(kOfxImageEffectPropRenderWindow, 0), in.propGetInt(kOfxImageEffectPropRenderWindow, 1),
                    in.propGetInt(kOfxImageEffectPropRenderWindow, 2), in.propGetInt(kOfxImageEffectPropRenderWindow, 3)};
}

// A host that sends no field is treated as sending kOfxImageFieldNone.
FieldEnum readField(const PropertySet& in) {
    return fieldFromString(in.propGetStringOr(kOfxImageEffectPropFieldToRender, kOfxImageFieldNone));
}

// Hosts add the GPU properties only when they offer that route.
void readGPU(const PropertySet& in, GPURenderArguments& gpu) {
    gpu.isEnabledOpenGLRender = in.propGetIntOr(kOfxImageEffectPropOpenGLEnabled, 0) != 0;
    gpu.isEnabledCudaRender = in.propGetIntOr(kOfxImageEffectPropCudaEnabled, 0) != 0;
    gpu.isEnabledMetalRender = in.propGetIntOr(kOfxImageEffectPropMetalEnabled, 0) != 0;
    gpu.isEnabledOpenCLRender = in.propGetIntOr(kOfxImageEffectPropOpenCLEnabled, 0) != 0;
    // Stream and queue pointers are read only for enabled routes, so for a disabled route the
    // field keeps whatever value it already held; an enabled route without a pointer gets nullptr.
    if (gpu.isEnabledCudaRender) gpu.pCudaStream = in.propGetPointerOr(kOfxImageEffectPropCudaStream, nullptr);
    if (gpu.isEnabledMetalRender) gpu.pMetalCmdQ = in.propGetPointerOr(kOfxImageEffectPropMetalCommandQueue, nullptr);
    if (gpu.isEnabledOpenCLRender) gpu.pOpenCLCmdQ = in.propGetPointerOr(kOfxImageEffectPropOpenCLCommandQueue, nullptr);
}

// Read as a flag, so both the "true"/"false" string and the 0/1 integer forms work, and absence
// means false.
bool readThumbnail(const PropertySet& in) { return in.propGetFlagOr(kOfxImageEffectPropThumbnailRender, false); }

}  // namespace

RenderArguments readRenderArguments(const PropertySet& in) {
    RenderArguments a;
    a.time = in.propGetDouble(kOfxPropTime);
    a.renderScale = readScale(in);
    a.renderWindow = readWindow(in);
    a.fieldToRender = readField(in);
    // Nonzero means true; a host that leaves these out gets false.
    a.sequentialRenderStatus = in.propGetIntOr(kOfxImageEffectPropSequentialRenderStatus, 0) != 0;
    a.interactiveRenderStatus = in.propGetIntOr(kOfxImageEffectPropInteractiveRenderStatus, 0) != 0;
    a.renderQualityDraft = in.propGetIntOr(kOfxImageEffectPropRenderQualityDraft, 0) != 0;
    a.noSpatialAwareness = in.propGetFlagOr(kOfxImageEffectPropNoSpatialAwareness, false);
    a.thumbnailRender = readThumbnail(in);
    // The struct is passed where a GPURenderArguments reference is expected, so readGPU fills the
    // GPU part of these arguments in place.
    readGPU(in, a);
    return a;
}

SequenceRenderArguments readSequenceRenderArguments(const PropertySet& in) {
    SequenceRenderArguments a;
    a.frameRange = OfxRangeD{in.propGetDouble(kOfxImageEffectPropFrameRange, 0), in.propGetDouble(kOfxImageEffectPropFrameRange, 1)};
    // A missing frame step means 1.0, i.e. every frame of the range.
    a.frameStep = in.propGetDoubleOr(kOfxImageEffectPropFrameStep, 1.0);
    a.isInteractive = in.propGetIntOr(kOfxPropIsInteractive, 0) != 0;
    a.renderScale = readScale(in);
    a.sequentialRenderStatus = in.propGetIntOr(kOfxImageEffectPropSequentialRenderStatus, 0) != 0;
    a.interactiveRenderStatus = in.propGetIntOr(kOfxImageEffectPropInteractiveRenderStatus, 0) != 0;
    readGPU(in, a);
    return a;
}

IsIdentityArguments readIsIdentityArguments(const PropertySet& in) {
    IsIdentityArguments a;
    a.time = in.propGetDouble(kOfxPropTime);
    a.fieldToRender = readField(in);
    a.renderWindow = readWindow(in);
    a.renderScale = readScale(in);
    a.thumbnailRender = readThumbnail(in);
    return a;
}

RegionOfDefinitionArguments readRegionOfDefinitionArguments(const PropertySet& in) {
    RegionOfDefinitionArguments a;
    a.time = in.propGetDouble(kOfxPropTime);
    a.renderScale = readScale(in);
    a.thumbnailRender = readThumbnail(in);
    return a;
}

InstanceChangedArgs readInstanceChangedArgs(const PropertySet& in) {
    InstanceChangedArgs a;
    // Unlike the other actions, time defaults to 0.0 and each render scale axis to 1.0 instead of
    // throwing when absent; only the change reason is required.
    a.reason = changeReasonFromString(in.propGetString(kOfxPropChangeReason));
    a.time = in.propGetDoubleOr(kOfxPropTime, 0.0);
    a.renderScale = OfxPointD{in.propGetDoubleOr(kOfxImageEffectPropRenderScale, 1.0, 0),
                              in.propGetDoubleOr(kOfxImageEffectPropRenderScale, 1.0, 1)};
    a.thumbnailRender = readThumbnail(in);
    return a;
}

VRAMRequirementsArguments readVRAMRequirementsArguments(const PropertySet& in) {
    VRAMRequirementsArguments a;
    a.time = in.propGetDouble(kOfxPropTime);
    a.renderScale = readScale(in);
    a.renderWindow = readWindow(in);
    // Only the enable flags are taken here; OpenGL and the stream or queue pointers are not read
    // for this action.
    a.isEnabledOpenCLRender = in.propGetIntOr(kOfxImageEffectPropOpenCLEnabled, 0) != 0;
    a.isEnabledCudaRender = in.propGetIntOr(kOfxImageEffectPropCudaEnabled, 0) != 0;
    a.isEnabledMetalRender = in.propGetIntOr(kOfxImageEffectPropMetalEnabled, 0) != 0;
    a.renderQualityDraft = in.propGetIntOr(kOfxImageEffectPropRenderQualityDraft, 0) != 0;
    a.thumbnailRender = readThumbnail(in);
    return a;
}

}  // namespace OFX::Private
