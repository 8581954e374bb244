/*
 * Defines the effect's clips and its plug-in-level parameters on the OFX descriptor: the source
 * and output clips, the main page, a hidden group of render-context flags, the transforms group,
 * the global switches and the user-log button. Each function defines one piece. Those given a page
 * place their parameters on it and add column or row skips, so the page's layout follows the order
 * in which the caller runs them. Names come from ParamNames, and the switches' labels and hints
 * come from a constant table.
 */
#include "Factory/DescribePluginParams.h"

#include "Framework/HostText.h"
#include "Framework/ParamDefiners.h"
#include "Plugin/PluginParamNames.h"

namespace Vexa {

namespace {

struct SwitchText {
    const char* name;
    const char* label;
    const char* hint;
};

// Each entry becomes a boolean defaulting to true, defined in this order.
constexpr SwitchText kGlobalSwitches[] = {
    {ParamNames::kGlobalEnabled, "💡 enables/disables all", "Enables/disables all transformations."},
    {ParamNames::kGroup1DEnabled, "[1D] enabled", "Enables/disables all 1D transformations."},
    {ParamNames::kGroup3DEnabled, "[3D] enabled", "Enables/disables all 3D transformations."},
};

// Each becomes a secret boolean defaulting to false inside the render-context group.
constexpr const char* kRenderContextParams[] = {
    ParamNames::kRenderIsHostLutExport, ParamNames::kRenderIsInternalLutExport, ParamNames::kRenderIsThumbnail,
    ParamNames::kRenderIsUIProcess, ParamNames::kRenderIsMinimalVRAM,
};

} // namespace

void describeClips(OFX::ImageEffectDescriptor& descriptor)
{
    OFX::ClipDescriptor& source = *descriptor.defineClip(kOfxImageEffectSimpleSourceClipName);
    source.addSupportedComponent(OFX::PixelComponentEnum::ePixelComponentRGBA);
    // Renders read only the current frame of the source, whole and untiled.
    source.setTemporalClipAccess(false);
    source.setSupportsTiles(false);
    source.setIsMask(false);

    OFX::ClipDescriptor& output = *descriptor.defineClip(kOfxImageEffectOutputClipName);
    // Only what render accepts: a host offered Alpha would pick it and have every render refused.
    output.addSupportedComponent(OFX::PixelComponentEnum::ePixelComponentRGBA);
    output.setSupportsTiles(false);
}

OFX::PageParamDescriptor& describeMainPage(OFX::ImageEffectDescriptor& descriptor)
{
    OFX::PageParamDescriptor& page = *descriptor.definePageParam(ParamNames::kMainPage);
    page.setLabel(hostText(ParamNames::kMainPageLabel));
    return page;
}

void describeRenderContextGroup(OFX::ImageEffectDescriptor& descriptor)
{
    OFX::GroupParamDescriptor& group =
        defineGroupParam(descriptor, ParamPlace{}, ParamNames::kRenderContextGroup, "RENDER CONTEXT", false);
    group.setIsSecret(true);
    for (const char* name : kRenderContextParams) {
        // Label and hint are empty because the flag is secret and never shown.
        OFX::BooleanParamDescriptor& flag = defineBooleanParam(descriptor, ParamPlace{&group, nullptr}, name, "", "", false);
        flag.setIsSecret(true);
    }
}

OFX::GroupParamDescriptor& describeTransformsGroup(OFX::ImageEffectDescriptor& descriptor,
                                                   OFX::PageParamDescriptor& page)
{
    // The skip comes before the group is defined, so the group starts in a new column of the page.
    page.addColumnSkip();
    return defineGroupParam(descriptor, ParamPlace{nullptr, &page}, ParamNames::kTransformsGroup,
                            ParamNames::kTransformsGroupLabel, true);
}

void describeGlobalSwitches(OFX::ImageEffectDescriptor& descriptor, OFX::GroupParamDescriptor& group,
                            OFX::PageParamDescriptor& page)
{
    for (const SwitchText& s : kGlobalSwitches) {
        defineBooleanParam(descriptor, ParamPlace{&group, &page}, s.name, s.label, s.hint, true);
        page.addRowSkip();
    }
}

void describeUserLogButton(OFX::ImageEffectDescriptor& descriptor, OFX::PageParamDescriptor& page)
{
    definePushButtonParam(descriptor, ParamPlace{nullptr, &page}, ParamNames::kShowUserLog, "Open User Log Folder",
                          "Opens the directory of the User Log files.", false);
}

} // namespace Vexa
