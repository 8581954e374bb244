/*
 * Adapts labels and animation flags to the loading host by stripping non-ASCII bytes and turning
 * off animation when the host is FilmLight.
 */
#include "Framework/HostText.h"

#include "Factory/HostFlags.h"

namespace Vexa {

std::string asciiOnly(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 128)
            kept.push_back(c);
    return kept;
}

std::string hostText(std::string_view text)
{
    return hostIsFilmLight() ? asciiOnly(text) : std::string(text);
}

bool hostAnimates(bool animates)
{
    return animates && !hostIsFilmLight();
}

} // namespace Vexa
