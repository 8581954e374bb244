#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ofxs/Clip.h"
#include "ofxs/Enums.h"
#include "ofxs/ParamDescriptors.h"
#include "ofxs/PropertySet.h"

namespace OFX {

// The plug-in as it describes itself (describe) and its clips and parameters
// (describe-in-context). Owns the clip and parameter descriptors it hands out.
class ImageEffectDescriptor {
public:
    explicit ImageEffectDescriptor(OfxImageEffectHandle handle);
    ~ImageEffectDescriptor();
    ImageEffectDescriptor(const ImageEffectDescriptor&) = delete;
    ImageEffectDescriptor& operator=(const ImageEffectDescriptor&) = delete;

    OfxImageEffectHandle getHandle() const { return handle_; }
    const PropertySet& getPropertySet() const { return properties_; }
    // The bundle folder the host loaded the plug-in from.
    std::string getBundlePath() const;

    void setLabel(const std::string& label);  // label, short and long label alike
    void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
    void setPluginGrouping(const std::string& grouping);
    void setPluginDescription(const std::string& description);
    void addSupportedContext(ContextEnum context);
    void addSupportedBitDepth(BitDepthEnum depth);
    void setSingleInstance(bool single);
    void setHostFrameThreading(bool hostThreading);
    void setSupportsMultiResolution(bool multiResolution);
    void setSupportsTiles(bool tiles);
    void setTemporalClipAccess(bool temporal);
    void setRenderTwiceAlways(bool twice);
    void setSupportsMultipleClipPARs(bool multiple);
    void setSupportsMultipleClipDepths(bool multiple);
    void setRenderThreadSafety(RenderSafetyEnum safety);

    // Newer properties that older hosts do not know: a refusal is logged and describing goes on.
    void setSupportsCudaRender(bool supported);
    void setSupportsCudaStream(bool supported);
    void setNoSpatialAwareness(bool supported);
    void setColourManagementStyle(ColourManagementStyleEnum style);

    ClipDescriptor* defineClip(const std::string& name);

    DoubleParamDescriptor* defineDoubleParam(const std::string& name);
    IntParamDescriptor* defineIntParam(const std::string& name);
    BooleanParamDescriptor* defineBooleanParam(const std::string& name);
    StringParamDescriptor* defineStringParam(const std::string& name);
    ChoiceParamDescriptor* defineChoiceParam(const std::string& name);
    // A native string choice where the host supports it, else an ordinary choice keeping keys.
    StrChoiceParamDescriptor* defineStrChoiceParam(const std::string& name);
    PushButtonParamDescriptor* definePushButtonParam(const std::string& name);
    GroupParamDescriptor* defineGroupParam(const std::string& name);
    PageParamDescriptor* definePageParam(const std::string& name);

private:
    template <class Descriptor, class... Extra>
    Descriptor* define(const std::string& name, ParamTypeEnum type, const char* hostType, Extra... extra);
    void setOptionalString(const char* property, const char* value, const char* logName);

    OfxImageEffectHandle handle_;
    PropertySet properties_;
    OfxParamSetHandle paramSet_ = nullptr;
    std::vector<std::string> contexts_;
    std::vector<std::string> depths_;
    std::map<std::string, std::unique_ptr<ClipDescriptor>> clips_;
    std::map<std::string, std::unique_ptr<ParamDescriptor>> params_;
};

}  // namespace OFX
