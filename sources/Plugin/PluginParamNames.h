/*
 * Holds the string constants for the plug-in-level parameter names and the module keys. The module
 * keys double as parameter-name prefixes: routeParamChange sends a change to every module whose
 * key begins the parameter's name, so changing a key changes which parameters reach that module.
 */
#pragma once
// Names of the plug-in-level parameters and of the module keys.

namespace Vexa::ParamNames {

// isGlobalSwitch matches these three names exactly, so their changes never reach a module.
inline constexpr const char* kGlobalEnabled = "global_enabled";
inline constexpr const char* kGroup1DEnabled = "global_group_1D_enabled";
inline constexpr const char* kGroup3DEnabled = "global_group_3D_enabled";
inline constexpr const char* kShowUserLog = "show_user_log";

inline constexpr const char* kPresetGlobal = "preset_global";
inline constexpr const char* kPresetDrtTarget = "preset_drt_target";
// finishPresetLoad writes the recall value of a global load into the last parameter and its path
// into the recall parameter; restoreGlobalChoice reads the recall parameter back.
inline constexpr const char* kLastPresetGlobal = "last_preset_global";
inline constexpr const char* kRecallPresetGlobal = "recall_preset_global";

inline constexpr const char* kRenderContextGroup = "group_hiddenRenderContext";
inline constexpr const char* kRenderIsHostLutExport = "render_isHostLutExport";
inline constexpr const char* kRenderIsInternalLutExport = "render_isInternalLutExport";
inline constexpr const char* kRenderIsThumbnail = "render_isThumbnail";
inline constexpr const char* kRenderIsUIProcess = "render_isUIProcess";
inline constexpr const char* kRenderIsMinimalVRAM = "render_isMinimalVRAM";

inline constexpr const char* kTransformsGroup = "group_transfos";
inline constexpr const char* kTransformsGroupLabel = "COLOR TRANSFORMATIONS";
inline constexpr const char* kMainPage = "page_globalPresets";
inline constexpr const char* kMainPageLabel = "Settings & Presets";

inline constexpr const char* kEditBlockName = "Vexa OFX Edit";

} // namespace Vexa::ParamNames

namespace Vexa::ModuleKeys {

inline constexpr const char* kColorManagement = "colorManagement";
inline constexpr const char* kGui = "gui";
inline constexpr const char* kContrast = "contrast";
inline constexpr const char* kDominantColors = "dominantColors";
inline constexpr const char* kTF3D = "tf3D";
inline constexpr const char* kEffects = "effects";
// followLutSizeChoice finds the LUT export module by this key.
inline constexpr const char* kLutExport = "lutExport";

} // namespace Vexa::ModuleKeys
