/*
 * Writes a preset choice through writeParam, substituting kCustomPreset whenever the value is not
 * among the choice's current keys.
 */
#include "Presets/PresetChoice.h"

#include "Framework/CommonParams.h"
#include "Framework/GuardedParamWriter.h"

#include <ofxs/Support.h>

#include <algorithm>

namespace Vexa {

void writePresetChoice(OFX::StrChoiceParam& choice, const std::string& value)
{
    const std::vector<std::string> keys = choice.getKeys();
    const bool offered = std::find(keys.begin(), keys.end(), value) != keys.end();
    writeParam(choice, offered ? value : std::string(kCustomPreset));
}

} // namespace Vexa
