#pragma once
// Labels of the "i/o colorspace" choice, in option order. Host side only: the GPU stages see
// the option index.

#include "ColorManagementSettings.h"

#include <ofxColour.h>

#include <array>
#include <string_view>

namespace Vexa {

inline constexpr std::array<std::string_view, kCmsChoiceCount> kCmsChoiceLabels{
    "ACES | ACEScct / ACES AP1",
    "Resolve | DaVinci Intermediate / DaVinci Wide Gamut",
    "ARRI | LogC3 / Wide Gamut 3",
    "ARRI | LogC4 / Wide Gamut 4",
    "RED | Log3G10 / REDWideGamutRGB",
    "SONY | SLog3 / SGamut3.Cine",
    "PANASONIC | V-Log / V-Gamut",
    "BLACKMAGIC | BM Gen.5 Film curve / BM Wide Gamut RGB",
};

// The colour space of the host's standard configuration that each option decodes, in option
// order: what the plug-in asks hosts for, and what a host's report is checked against.
inline constexpr std::array<std::string_view, kCmsChoiceCount> kCmsChoiceColourspaces{
    kOfxColourspaceACEScct,
    kOfxColourspaceDavinciIntermediateWidegamut,
    kOfxColourspaceArriLogc3Ei800,
    kOfxColourspaceArriLogc4,
    kOfxColourspaceLog3g10Redwidegamutrgb,
    kOfxColourspaceSlog3Sgamut3cine,
    kOfxColourspaceVlogVgamut,
    kOfxColourspaceBmdfilmWidegamutGen5,
};

// Text for an option index; an index outside the list (a newer preset, a corrupted value)
// gets an empty label rather than undefined behaviour.
constexpr std::string_view cmsChoiceLabel(int32_t choice)
{
    return choice >= 0 && choice < kCmsChoiceCount ? kCmsChoiceLabels[static_cast<size_t>(choice)]
                                                   : std::string_view{};
}

constexpr std::string_view cmsChoiceColourspace(int32_t choice)
{
    return choice >= 0 && choice < kCmsChoiceCount ? kCmsChoiceColourspaces[static_cast<size_t>(choice)]
                                                   : std::string_view{};
}

} // namespace Vexa
