#pragma once
// Writing a preset choice. A value that is not among the choice's options (a file listed after
// this instance filled its options, say) becomes "custom", which every preset choice offers:
// hosts refuse unknown keys.

#include <string>

namespace OFX {
class StrChoiceParam;
}

namespace Vexa {

void writePresetChoice(OFX::StrChoiceParam& choice, const std::string& value);

} // namespace Vexa
