/*
 * Names of the preset group, the child group and the preset buttons defined in
 * describePresetParams.
 */
#pragma once
// Names of the plug-in-level preset parameters.

namespace Vexa::PresetParamNames {

inline constexpr const char* kGroup = "group_globalPresets";
inline constexpr const char* kChildGroup = "group_childPresets";
inline constexpr const char* kLoadExternal = "global_preset_load_external";
inline constexpr const char* kSave = "preset_save";
inline constexpr const char* kOpenUserFolder = "preset_open_user_folder";
inline constexpr const char* kRefreshUserPresets = "preset_refresh_user_presets";

} // namespace Vexa::PresetParamNames
