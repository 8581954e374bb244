/*
 * Holds the in-arguments of the OpenFX actions in typed form. The Private read* functions fill
 * each struct from the action's inArgs property set, and the results are passed to the matching
 * ImageEffect virtuals. GPURenderArguments is shared by the two render structs; the VRAM question
 * carries its own three GPU flags and no OpenGL one. Member initialisers give full render scale,
 * no field and all GPU routes off.
 */
#pragma once
#include <string>

#include "ofxs/Enums.h"
#include "ofxs/PropertySet.h"

namespace OFX {

// The GPU routes a host may enable for one render, with the queue or stream that goes with
// each.
struct GPURenderArguments {
    bool isEnabledOpenGLRender = false;
    bool isEnabledCudaRender = false;
    bool isEnabledMetalRender = false;
    bool isEnabledOpenCLRender = false;
    // Each pointer goes with the flag of the same route above; it is a host object the plug-in
    // hands to that GPU API.
    void* pCudaStream = nullptr;
    void* pMetalCmdQ = nullptr;
    void* pOpenCLCmdQ = nullptr;
};

struct RenderArguments : GPURenderArguments {
    double time = 0.0;
    // 1.0 means full resolution; at 0.5 the render window and images are half size in pixels.
    OfxPointD renderScale{1.0, 1.0};
    OfxRectI renderWindow{};
    FieldEnum fieldToRender = FieldEnum::eFieldNone;
    bool sequentialRenderStatus = false;
    bool interactiveRenderStatus = false;
    bool renderQualityDraft = false;
    bool noSpatialAwareness = false;  // the host asks for a render without spatial effects
    bool thumbnailRender = false;
};

struct SequenceRenderArguments : GPURenderArguments {
    // First and last frame of the sequence, stepped through by frameStep.
    OfxRangeD frameRange{0.0, 0.0};
    double frameStep = 1.0;
    bool isInteractive = false;
    OfxPointD renderScale{1.0, 1.0};
    bool sequentialRenderStatus = false;
    bool interactiveRenderStatus = false;
};

struct IsIdentityArguments {
    double time = 0.0;
    FieldEnum fieldToRender = FieldEnum::eFieldNone;
    OfxRectI renderWindow{};
    OfxPointD renderScale{1.0, 1.0};
    bool thumbnailRender = false;
};

struct RegionOfDefinitionArguments {
    double time = 0.0;
    OfxPointD renderScale{1.0, 1.0};
    bool thumbnailRender = false;
};

struct InstanceChangedArgs {
    // Whether a user, the plug-in itself or a time change caused the change.
    ChangeReason reason = ChangeReason::eChangeUserEdit;
    double time = 0.0;
    OfxPointD renderScale{1.0, 1.0};
    bool thumbnailRender = false;
};

// FilmLight's question how much GPU memory a render will need.
struct VRAMRequirementsArguments {
    double time = 0.0;
    OfxPointD renderScale{1.0, 1.0};
    OfxRectI renderWindow{};
    bool isEnabledOpenCLRender = false;
    bool isEnabledCudaRender = false;
    bool isEnabledMetalRender = false;
    bool renderQualityDraft = false;
    bool thumbnailRender = false;
};

namespace Private {
// Each reader pulls the action's named properties into the matching struct.
RenderArguments readRenderArguments(const PropertySet& inArgs);
SequenceRenderArguments readSequenceRenderArguments(const PropertySet& inArgs);
IsIdentityArguments readIsIdentityArguments(const PropertySet& inArgs);
RegionOfDefinitionArguments readRegionOfDefinitionArguments(const PropertySet& inArgs);
InstanceChangedArgs readInstanceChangedArgs(const PropertySet& inArgs);
VRAMRequirementsArguments readVRAMRequirementsArguments(const PropertySet& inArgs);
}  // namespace Private

}  // namespace OFX
