#pragma once
// Texts and flags as the loading host can take them.

#include <string>
#include <string_view>

namespace Vexa {

// Drops every byte of value 128 or more (emoji and all other non-ASCII characters).
std::string asciiOnly(std::string_view text);

// Labels and hints as the host shows them: FilmLight hosts get them ASCII-only.
std::string hostText(std::string_view text);

// FilmLight hosts get no animated parameters.
bool hostAnimates(bool animates);

} // namespace Vexa
