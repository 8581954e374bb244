#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ofxs/ActionArguments.h"
#include "ofxs/Clip.h"
#include "ofxs/Enums.h"
#include "ofxs/ParamSet.h"
#include "ofxs/PropertySet.h"

namespace OFX {

// What the plug-in may change in the clip-preferences action. Records whether anything was set
// so the action answers "default" when nothing was.
class ClipPreferencesSetter {
public:
    explicit ClipPreferencesSetter(OfxPropertySetHandle outArgs) : outArgs_(outArgs) {}
    void setClipComponents(const Clip& clip, PixelComponentEnum components);
    void setClipBitDepth(const Clip& clip, BitDepthEnum depth);
    void setPixelAspectRatio(const Clip& clip, double par);
    void setPreferredColourspaces(const Clip& clip, const std::vector<std::string>& colourspaces);
    void setOutputFrameVarying(bool varying);
    // Direct access for properties without a setter above; counts as a change.
    const PropertySet& getOutArgs();
    bool changed() const { return changed_; }

private:
    PropertySet outArgs_;
    bool changed_ = false;
};

// One effect instance. The plug-in derives from it and overrides the actions it handles; the
// main entry calls them and turns their exceptions into statuses.
class ImageEffect : public ParamSet {
public:
    explicit ImageEffect(OfxImageEffectHandle handle);
    ~ImageEffect() override;

    OfxImageEffectHandle getHandle() const { return handle_; }
    const PropertySet& getPropertySet() const { return properties_; }
    ContextEnum getContext() const { return context_; }

    // Same object for the same name; the effect owns it.
    Clip* fetchClip(const std::string& name);
    // True when the host wants the current render abandoned.
    bool abort() const;

    // The text is sent as a plain string, never as a format. Questions answer
    // kOfxStatReplyYes/No; other messages kOfxStatOK or the host's failure.
    OfxStatus sendMessage(MessageType type, const std::string& id, const std::string& text);
    // Persistent messages need a version 2 message suite; without it they are sent once.
    OfxStatus setPersistentMessage(MessageType type, const std::string& id, const std::string& text);
    OfxStatus clearPersistentMessage();

    virtual void render(const RenderArguments& args) = 0;
    virtual void beginSequenceRender(const SequenceRenderArguments& args);
    virtual void endSequenceRender(const SequenceRenderArguments& args);
    // Return true and name a clip (and time) to pass through instead of rendering.
    virtual bool isIdentity(const IsIdentityArguments& args, Clip*& identityClip, double& identityTime);
    // Return true after writing a region other than the host's default.
    virtual bool getRegionOfDefinition(const RegionOfDefinitionArguments& args, OfxRectD& rod);
    virtual void getClipPreferences(ClipPreferencesSetter& preferences);
    virtual void changedParam(const InstanceChangedArgs& args, const std::string& paramName);
    virtual void changedClip(const InstanceChangedArgs& args, const std::string& clipName);
    virtual void beginChanged(ChangeReason reason);
    virtual void endChanged(ChangeReason reason);
    virtual void purgeCaches();
    virtual void syncPrivateData();
    virtual void beginEdit();
    virtual void endEdit();
    // FilmLight hosts ask before rendering; required and wished arrive pre-set to the default.
    virtual void getVRAMRequirements(const VRAMRequirementsArguments& args, double& required, double& wished);

private:
    OfxImageEffectHandle handle_;
    PropertySet properties_;
    ContextEnum context_;
    std::mutex clipsMutex_;
    std::map<std::string, std::unique_ptr<Clip>> clips_;
};

}  // namespace OFX
