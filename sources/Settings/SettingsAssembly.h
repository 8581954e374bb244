#pragma once
// The rules that turn the modules' blocks into the record a run uses.

#include "Settings/OndrelleModulesSettings.h"

namespace Vexa {

// group1D = global_enabled and global_group_1D_enabled; group3D likewise for the 3D switch.
struct GroupSwitches {
    bool group1D = true;
    bool group3D = true;
};

// Every block at its start values: what a run sees for a module that is absent.
OndrelleModulesSettings startSettings();

// Render path, after the blocks are built: the render-context bytes, the group switches folded
// into the module enables, and no saturation-mask display without spatial awareness.
void finishRenderSettings(OndrelleModulesSettings& record, const RenderContextSettings& context,
                          const GroupSwitches& groups);

// LUT-export path: every module by its own switch; only the LUT-export byte set.
void finishLutExportSettings(OndrelleModulesSettings& record);

} // namespace Vexa
