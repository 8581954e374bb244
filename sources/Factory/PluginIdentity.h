#pragma once
// Who the plug-in is. Fixed at build time; presets, the log header and the host all read it.

#include <cstdint>

namespace Vexa::Identity {

inline constexpr const char* kPluginIdentifier = "vexa.ondrelle.1.5";
inline constexpr unsigned kOfxVersionMajor = 1;
inline constexpr unsigned kOfxVersionMinor = 5;

inline constexpr const char* kProductName = "Ondrelle";
inline constexpr std::uint32_t kVersionMajor = 1;
inline constexpr std::uint32_t kVersionMinor = 5;
inline constexpr std::uint32_t kVersionPatch = 2;
inline constexpr std::uint32_t kColorEngineVersion = 0;

inline constexpr const char* kLabel = "Ondrelle 1.5.2";
inline constexpr const char* kGrouping = "Vexa";
inline constexpr const char* kDescription = "Ondrelle, an OpenFX look authoring plugin";

// The support layer's own trace file, kept next to the user log.
inline constexpr const char* kSupportLogFileName = "OFX_ondrelle_log.log";

} // namespace Vexa::Identity
