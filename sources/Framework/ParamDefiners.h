#pragma once
// Describe-time definers. Each labels its parameter for the host (hostText), names it, places it
// under an optional parent group and appends it to an optional page.

#include "Framework/ParamDefinition.h"

#include <ofxs/Support.h>

#include <string>

namespace Vexa {

struct ParamPlace {
    OFX::GroupParamDescriptor* parent = nullptr;
    OFX::PageParamDescriptor* page = nullptr;
};

// Defines the record's parameter with the definer of its type. A default of the wrong
// alternative throws std::bad_variant_access.
OFX::ParamDescriptor& defineFromTable(OFX::ImageEffectDescriptor& descriptor, const ParamPlace& place,
                                      const ParamDefinition& definition, const PlacementOptions& options = {});

OFX::BooleanParamDescriptor& defineBooleanParam(OFX::ImageEffectDescriptor& descriptor, const ParamPlace& place,
                                                const std::string& name, const std::string& label,
                                                const std::string& hint, bool defaultValue, bool animates = false,
                                                bool enabled = true);

// main-thread action: FilmLight hosts run the press on their main thread (buttons that open a
// dialog).
OFX::PushButtonParamDescriptor& definePushButtonParam(OFX::ImageEffectDescriptor& descriptor,
                                                      const ParamPlace& place, const std::string& name,
                                                      const std::string& label, const std::string& hint,
                                                      bool mainThreadAction);

OFX::GroupParamDescriptor& defineGroupParam(OFX::ImageEffectDescriptor& descriptor, const ParamPlace& place,
                                            const std::string& name, const std::string& label, bool open);

} // namespace Vexa
