#pragma once
// The parameters every module shares: its group (and page), its enable switch, the reset
// button and the preset slot.

#include <ofxs/Support.h>

#include <string>

namespace Vexa {

struct ModuleDescription {
    std::string key;          // "contrast"
    std::string groupLabel;   // the module group's label
    std::string pageLabel;    // the module's own page, when no page is given
    std::string displayLabel; // "[1D] contrast"; empty hides the latest-preset text
    bool hasReset = true;
    bool supportsPresets = true;
    bool enabledDefault = true;
};

struct ModuleLayout {
    OFX::GroupParamDescriptor* group = nullptr;
    OFX::PageParamDescriptor* page = nullptr;
};

std::string moduleGroupName(const std::string& key);
std::string modulePageName(const std::string& key);
std::string enabledParamName(const std::string& key);
std::string resetParamName(const std::string& key);
std::string presetParamName(const std::string& key);
std::string lastPresetParamName(const std::string& key);
std::string recallPresetParamName(const std::string& key);
std::string loadExternalPresetParamName(const std::string& key);

inline constexpr const char* kNoPresetLoaded = "-- none --";
inline constexpr const char* kCustomPreset = "custom";
inline constexpr const char* kModifiedMark = " (*)";

struct ParamPlace;

// A read-only, unanimated single-line string of the preset bookkeeping ("last_..."/"recall_...").
OFX::StringParamDescriptor& defineBookkeepingString(OFX::ImageEffectDescriptor& descriptor, const ParamPlace& place,
                                                    const std::string& name, const std::string& label,
                                                    const std::string& hint, const std::string& defaultValue,
                                                    bool secret);

// Describes the module group (on `page` after a column skip, or on a page of its own), then the
// enable switch, the reset button and the preset parameters. Returns where the module's own
// parameters go.
ModuleLayout describeCommonParams(OFX::ImageEffectDescriptor& descriptor, const ModuleDescription& description,
                                  OFX::GroupParamDescriptor* parent, OFX::GroupParamDescriptor* childPresetsGroup,
                                  OFX::PageParamDescriptor* page);

} // namespace Vexa
