#pragma once
#include <ofxFilmLight.h>

namespace OFX::FilmLight {

// What a render is assumed to need before the plug-in has said anything else: 256 MiB.
inline constexpr double kDefaultVRAMRequirement = 268435456.0;

}  // namespace OFX::FilmLight
