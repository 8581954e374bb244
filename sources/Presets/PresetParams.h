#pragma once
// The look-presets page: the DRT flavour, the global preset choice with its bookkeeping, the
// load, export, folder and refresh buttons, and the group that shows each module's latest
// preset.

#include <ofxs/Support.h>

namespace Vexa {

class PresetLibrary;

// Fills `page` (the main page) and returns the child-presets group the modules put their
// latest-preset texts in. `library` gives the built-in options of "aces20" (none without one);
// the flavour choice is shown only when `showDrtTarget` is set.
OFX::GroupParamDescriptor& describePresetParams(OFX::ImageEffectDescriptor& descriptor,
                                                OFX::PageParamDescriptor& page, const PresetLibrary* library,
                                                bool showDrtTarget);

} // namespace Vexa
