/*
 * Declares the fixture plug-in's effect instance, whose overrides the host calls to render, test
 * for identity, set clip preferences, react to parameter changes and report VRAM needs. Private
 * helpers carry the names of the three buttons, and the pointer fields hold the instance's two
 * clips and seven parameters.
 */
#pragma once
#include <ofxs/Support.h>

namespace fixture {

class FixtureEffect : public OFX::ImageEffect {
public:
    explicit FixtureEffect(OfxImageEffectHandle handle);

    void render(const OFX::RenderArguments& args) override;
    bool isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& clip, double& time) override;
    void getClipPreferences(OFX::ClipPreferencesSetter& preferences) override;
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override;
    void getVRAMRequirements(const OFX::VRAMRequirementsArguments& args, double& required, double& wished) override;

private:
    void press();
    void throwSelectedFailure();
    void probeProperties();

    OFX::Clip* source_;
    OFX::Clip* output_;
    OFX::DoubleParam* gain_;
    OFX::IntParam* steps_;
    OFX::BooleanParam* clamp_;
    OFX::ChoiceParam* mode_;
    OFX::StrChoiceParam* look_;
    OFX::StringParam* note_;
    OFX::IntParam* failureKind_;
};

}  // namespace fixture
