/*
 * Script names of the colour tone curves parameters as shared string constants, plus five Section
 * records that gather them into the sub-groups of the module's parameter group. A consumer walks a
 * Section's six member slots in order. In every Section the null slots come after the used ones,
 * so a walk may stop at the first null.
 */
#pragma once
// Names of the colour tone curves parameters and the sections the switches govern.

#include <array>

namespace Vexa::DominantParams {

// The names from here to kVisualizeSatBlend belong to no Section, so a walk over the Sections
// never reaches them.
inline constexpr const char* kEnabled = "dominantColors_enabled";
inline constexpr const char* kGlobalBlend = "dominantColors_global_blend";
inline constexpr const char* kSatBlend = "dominantColors_sat_blend";
inline constexpr const char* kInvertSatBlend = "dominantColors_invertSatBlend";
inline constexpr const char* kVisualizeSatBlend = "dominantColors_visualizeSatBlend";
inline constexpr const char* kHighEnabled = "dominantColors_highEnabled";
inline constexpr const char* kHighSat = "dominantColors_highSat";
inline constexpr const char* kHighHue = "dominantColors_highHue";
inline constexpr const char* kHighNeutralExtent = "dominantColors_highNeutralExtent";
// This is the highlights' extra member. The shadows' counterpart is kLowOffset, and the midtones
// have none, which leaves kMidtones one slot short.
inline constexpr const char* kHighRolloffOffset = "dominantColors_highRolloffOffset";
inline constexpr const char* kHighSubtractive = "dominantColors_highSubtractive";
inline constexpr const char* kMedEnabled = "dominantColors_medEnabled";
inline constexpr const char* kMedSat = "dominantColors_medSat";
inline constexpr const char* kMedHue = "dominantColors_medHue";
inline constexpr const char* kMedNeutralExtent = "dominantColors_medNeutralExtent";
inline constexpr const char* kMedSubtractive = "dominantColors_medSubtractive";
inline constexpr const char* kLowEnabled = "dominantColors_lowEnabled";
inline constexpr const char* kLowSat = "dominantColors_lowSat";
inline constexpr const char* kLowHue = "dominantColors_lowHue";
inline constexpr const char* kLowNeutralExtent = "dominantColors_lowNeutralExtent";
inline constexpr const char* kLowOffset = "dominantColors_lowOffset";
inline constexpr const char* kLowSubtractive = "dominantColors_lowSubtractive";
inline constexpr const char* kGlobalTintEnabled = "dominantColors_globalTintEnabled";
inline constexpr const char* kGlobalTintSat = "dominantColors_globalTintSat";
inline constexpr const char* kGlobalTintHue = "dominantColors_globalTintHue";
// The global section carries both offsets in place of a neutral extent, so it also has five
// members.
inline constexpr const char* kGlobalHighOffset = "dominantColors_globalHighOffset";
inline constexpr const char* kGlobalLowOffset = "dominantColors_globalLowOffset";
// This switch and its value make up the neutral section, which has no enable of its own and is not
// one of the four tint sections.
inline constexpr const char* kUseCustomNeutralPoint = "dominantColors_useCustomNeutralPoint";
inline constexpr const char* kCustomNeutralPoint = "dominantColors_customNeutralPoint";

// A sub-group of the module group: its script name suffix, label and members, the switch first
// for the four tint sections.
struct Section {
    const char* groupSuffix;
    const char* label;
    std::array<const char*, 6> members; // unused slots are null
};

inline constexpr Section kHighlights{"_highValuesGroup", "🌕 Highlights",
                                     {kHighEnabled, kHighSat, kHighHue, kHighNeutralExtent, kHighRolloffOffset,
                                      kHighSubtractive}};
// Five members and a trailing null, since the midtones have no offset.
inline constexpr Section kMidtones{"_medValuesGroup", "🌗 Midtones",
                                   {kMedEnabled, kMedSat, kMedHue, kMedNeutralExtent, kMedSubtractive, nullptr}};
inline constexpr Section kShadows{"_lowValuesGroup", "🌑 Shadows",
                                  {kLowEnabled, kLowSat, kLowHue, kLowNeutralExtent, kLowOffset, kLowSubtractive}};
inline constexpr Section kGlobal{"_globalTintValuesGroup", "🌏 Global",
                                 {kGlobalTintEnabled, kGlobalTintSat, kGlobalTintHue, kGlobalHighOffset,
                                  kGlobalLowOffset, nullptr}};
// Only two members. The four nulls that follow pad out the fixed array size.
inline constexpr Section kNeutral{"_neutralValuesGroup", "neutral values",
                                  {kUseCustomNeutralPoint, kCustomNeutralPoint, nullptr, nullptr, nullptr, nullptr}};

} // namespace Vexa::DominantParams
