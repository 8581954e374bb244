/*
 * Defines the look-presets parameters on an effect descriptor: a top-level group, the DRT flavour
 * choice, the global preset choice, two bookkeeping strings, push buttons and a child group. Each
 * helper defines one parameter and hands it to place, which attaches it to a parent and a page
 * when they are given. The order of the calls sets the order of the parameters.
 */
#include "Presets/PresetParams.h"

#include "Factory/HostFlags.h"
#include "Framework/CommonParams.h"
#include "Framework/HostText.h"
#include "Framework/ParamDefiners.h"
#include "Plugin/PluginParamNames.h"
#include "Presets/PresetLibrary.h"
#include "Presets/PresetParamNames.h"

namespace Vexa {

namespace {

constexpr const char* kLoadHint = "Loads the look values from a XML preset file.";

// A null parent or page is skipped, so a parameter can sit on a page without a group.
void place(OFX::ParamDescriptor& param, const ParamPlace& where)
{
    if (where.parent)
        param.setParent(*where.parent);
    if (where.page)
        where.page->addChild(param);
}

void describeDrtTarget(OFX::ImageEffectDescriptor& d, const ParamPlace& where, bool show)
{
    OFX::StrChoiceParamDescriptor& p = *d.defineStrChoiceParam(ParamNames::kPresetDrtTarget);
    const char* label = "Vexa presets target";
    p.setLabel(hostText(label));
    p.setHint(hostText("Vexa Built-in presets are available in several flavours, depending on the chosen DRT.\n"
                       "This allows to get a consistent look-and-feel for each preset across available DRTs."));
    // Option values are the flavour keys, which match the built-in folder names and the headers'
    // drtTarget.
    for (const DrtFlavour& flavour : kDrtFlavours)
        p.appendOption(flavour.key, hostText(flavour.label));
    p.setDefault(kDefaultDrtKey);
    p.setAnimates(false);
    // When hidden it is still defined, so the parameter and its value exist on every host.
    p.setIsSecret(!show);
    p.setEvaluateOnChange(true);
    place(p, where);
}

void describeGlobalChoice(OFX::ImageEffectDescriptor& d, const ParamPlace& where, const PresetLibrary* library)
{
    OFX::StrChoiceParamDescriptor& p = *d.defineStrChoiceParam(ParamNames::kPresetGlobal);
    p.setLabel(hostText("look preset"));
    p.setHint(hostText("look preset"));
    if (library) {
        // The options are fixed when the descriptor is made: custom, the "aces20" built-ins, then
        // the user entries.
        for (const auto& [key, label] : library->presetOptions(kDefaultDrtKey))
            p.appendOption(key, hostText(label));
    } else {
        // Without a library, custom is the only option.
        p.appendOption(kCustomPreset, "-- custom --");
    }
    // The default is custom, the value recallValue gives for external files.
    p.setDefault(kCustomPreset);
    p.setAnimates(false);
    place(p, where);
}

void describeFolderButtons(OFX::ImageEffectDescriptor& d, const ParamPlace& where)
{
    definePushButtonParam(d, where, PresetParamNames::kOpenUserFolder, "Open User Presets Folder",
                          "Open the user preset folder.", false);
    definePushButtonParam(d, where, PresetParamNames::kRefreshUserPresets, "Refresh User Presets",
                          "Updates the user preset list from its folder content.", false);
}

} // namespace

OFX::GroupParamDescriptor& describePresetParams(OFX::ImageEffectDescriptor& d, OFX::PageParamDescriptor& page,
                                                const PresetLibrary* library, bool showDrtTarget)
{
    OFX::GroupParamDescriptor& group =
        defineGroupParam(d, ParamPlace{nullptr, &page}, PresetParamNames::kGroup, "LOOK PRESETS", false);
    const ParamPlace inGroup{&group, &page};

    describeDrtTarget(d, inGroup, showDrtTarget);
    describeGlobalChoice(d, inGroup, library);
    // The bookkeeping strings for the latest loaded preset (starting at kNoPresetLoaded) and the
    // recalled preset (starting at kCustomPreset).
    defineBookkeepingString(d, inGroup, ParamNames::kLastPresetGlobal, "", ": latest preset loaded", kNoPresetLoaded,
                            true);
    defineBookkeepingString(d, inGroup, ParamNames::kRecallPresetGlobal, ": recall preset loaded",
                            ": recall preset loaded", kCustomPreset, true);
    definePushButtonParam(d, inGroup, PresetParamNames::kLoadExternal, "Load External Preset", kLoadHint, true);
    page.addRowSkip();
    definePushButtonParam(d, inGroup, PresetParamNames::kSave, "Export Preset",
                          "Save all parameter values to a XML preset file", true);
    page.addRowSkip();

    // FilmLight hosts show the folder buttons above the per-module list, other hosts below it.
    if (hostIsFilmLight())
        describeFolderButtons(d, inGroup);
    // The child group is nested in the preset group and returned so each module can add its
    // latest-preset text to it.
    OFX::GroupParamDescriptor& children = defineGroupParam(d, ParamPlace{&group, &page}, PresetParamNames::kChildGroup,
                                                           "latest preset loaded per module", true);
    // On other hosts the folder buttons are defined after the child group.
    if (!hostIsFilmLight())
        describeFolderButtons(d, inGroup);
    return children;
}

} // namespace Vexa
