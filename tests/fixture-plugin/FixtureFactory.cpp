/*
 * Describes the fixture plug-in to an OFX host and creates its instances. The host loads the
 * factory, calls describe for plug-in-wide flags, calls describeInContext once per context to
 * define clips and parameters, and calls createInstance to build each FixtureEffect. The parameter
 * names come from FixtureParams.h, so the tests can address the same parameters. getPluginIDs
 * gives the host a single static factory for the life of the process.
 */
#include <cstdlib>

#include "FixtureEffect.h"
#include "FixtureParams.h"

namespace fixture {
namespace {

class FixtureFactory : public OFX::PluginFactoryHelper<FixtureFactory> {
public:
    FixtureFactory() : PluginFactoryHelper(kPluginId, 1, 0) {}

    void load() override {
        // A log file is set only when the environment variable named by kLogEnvironment exists;
        // otherwise the log's file name is left unchanged.
        if (const char* log = std::getenv(kLogEnvironment)) OFX::Log::setFileName(log);
    }

    void describe(OFX::ImageEffectDescriptor& d) override {
        d.setLabel("Ondrelle Fixture");
        d.setPluginGrouping("Vexa/Tests");
        d.setPluginDescription("Test plug-in: output = source x gain");
        d.addSupportedContext(OFX::ContextEnum::eContextFilter);
        d.addSupportedContext(OFX::ContextEnum::eContextGeneral);
        // Float is the only bit depth offered, so the host must supply float images to render.
        d.addSupportedBitDepth(OFX::BitDepthEnum::eBitDepthFloat);
        d.setSingleInstance(false);
        d.setHostFrameThreading(false);
        d.setSupportsMultiResolution(false);
        d.setSupportsTiles(false);
        d.setTemporalClipAccess(false);
        d.setRenderTwiceAlways(false);
        d.setSupportsMultipleClipPARs(false);
        d.setRenderThreadSafety(OFX::RenderSafetyEnum::eRenderFullySafe);
        d.setSupportsCudaRender(false);
        d.setSupportsCudaStream(false);
        d.setNoSpatialAwareness(true);
        d.setColourManagementStyle(OFX::ColourManagementStyleEnum::eCore);
        // Writes the host-specific flag that announces support for the VRAM-requirements call,
        // with 1 switching it on.
        d.getPropertySet().propTrySetInt(kFilmLightPropGetVRAMRequirementsSupported, 1);
    }

    void describeInContext(OFX::ImageEffectDescriptor& d, OFX::ContextEnum) override {
        OFX::ClipDescriptor* source = d.defineClip(kOfxImageEffectSimpleSourceClipName);
        source->addSupportedComponent(OFX::PixelComponentEnum::ePixelComponentRGBA);
        source->setTemporalClipAccess(false);
        source->setSupportsTiles(false);
        source->setIsMask(false);
        // The output clip accepts alpha-only images as well as RGBA, while the source takes RGBA
        // alone.
        OFX::ClipDescriptor* output = d.defineClip(kOfxImageEffectOutputClipName);
        output->addSupportedComponent(OFX::PixelComponentEnum::ePixelComponentRGBA);
        output->addSupportedComponent(OFX::PixelComponentEnum::ePixelComponentAlpha);
        output->setSupportsTiles(false);
        describeParams(d);
    }

    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
        return new FixtureEffect(handle);
    }

    // Only records the grant in the log; %.0f drops any fraction, so an amount of 1048576 on
    // device 0 prints "allocated VRAM 1048576 on device 0".
    void setAllocatedVRAM(double amount, int cudaDevice, void*) override {
        OFX::Log::print("allocated VRAM %.0f on device %d", amount, cudaDevice);
    }

private:
    // Builds one page holding one open group. Gain and steps are parented to the group, while
    // clamp, mode, look, note and the buttons are children of the page only. The failure kind is
    // added to no page.
    static void describeParams(OFX::ImageEffectDescriptor& d) {
        OFX::PageParamDescriptor* page = d.definePageParam(kPage);
        page->setLabel("Main");
        OFX::GroupParamDescriptor* group = d.defineGroupParam(kGroup);
        group->setLabel("Main");
        group->setOpen(true);
        page->addChild(*group);

        OFX::DoubleParamDescriptor* gain = d.defineDoubleParam(kGain);
        gain->setLabel("Gain");
        gain->setHint("Multiplies the colour channels.");
        gain->setDefault(1.0);
        gain->setRange(-100.0, 100.0);
        gain->setIncrement(0.01);
        gain->setDoubleType(OFX::DoubleTypeEnum::eDoubleTypePlain);
        gain->setAnimates(true);
        gain->setParent(*group);
        page->addChild(*gain);
        // The row and column skips only shape the page layout between gain, steps and clamp.
        page->addRowSkip();

        OFX::IntParamDescriptor* steps = d.defineIntParam(kSteps);
        steps->setLabel("Steps");
        steps->setDefault(1);
        steps->setRange(1, 4);
        steps->setParent(*group);
        page->addChild(*steps);
        page->addColumnSkip();

        OFX::BooleanParamDescriptor* clamp = d.defineBooleanParam(kClamp);
        clamp->setLabel("Clamp");
        clamp->setDefault(false);
        clamp->setAnimates(false);
        page->addChild(*clamp);

        OFX::ChoiceParamDescriptor* mode = d.defineChoiceParam(kMode);
        mode->setLabel("Mode");
        mode->appendOption("Gain");
        mode->appendOption("Pass through");
        // Index 0 is "Gain"; index 1, "Pass through", is the identity mode listed in the names
        // header.
        mode->setDefault(0);
        mode->setEvaluateOnChange(true);
        page->addChild(*mode);

        OFX::StrChoiceParamDescriptor* look = d.defineStrChoiceParam(kLook);
        look->setLabel("Look");
        // The default is given by option key, not by index, and it names an option that is
        // appended only afterwards.
        look->setDefault("warm");
        look->appendOption("neutral", "Neutral");
        look->appendOption("warm", "Warm");
        look->setAnimates(false);
        page->addChild(*look);

        OFX::StringParamDescriptor* note = d.defineStringParam(kNote);
        note->setLabel("Note");
        note->setDefault("fixture");
        note->setStringType(OFX::StringTypeEnum::eStringTypeSingleLine);
        note->setAnimates(false);
        page->addChild(*note);

        OFX::IntParamDescriptor* failure = d.defineIntParam(kFailureKind);
        failure->setLabel("Failure kind");
        failure->setDefault(0);
        // The upper bound is the last Failure enumerator, NonStandard, which has the value 5, so
        // every kind from 0 to 5 can be selected; being secret keeps the parameter out of the user
        // interface.
        failure->setRange(0, static_cast<int>(Failure::NonStandard));
        failure->setIsSecret(true);

        // Each of the three buttons is labelled with its own parameter name, and the host-specific
        // main-thread-action property is set to 0 on each of them.
        for (const char* button : {kPress, kThrow, kProbe}) {
            OFX::PushButtonParamDescriptor* b = d.definePushButtonParam(button);
            b->setLabel(button);
            b->getPropertySet().propTrySetInt(kFilmLightParamPropMainThreadAction, 0);
            page->addChild(*b);
        }
    }
};

}  // namespace
}  // namespace fixture

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    // Because the factory is a function-local static, it is built on the first call, and every
    // call pushes the same pointer.
    static fixture::FixtureFactory factory;
    ids.push_back(&factory);
}
