/*
 * Builds the record a run reads: startSettings value-initialises it and fills the gui and effects
 * start blocks, then one finish function stamps the render context; the render path also masks
 * module enables with the group switches.
 */
#include "Settings/SettingsAssembly.h"

namespace Vexa {

OndrelleModulesSettings startSettings()
{
    OndrelleModulesSettings record{};
    record.gui = guiStartSettings();
    record.effects = effectsStartSettings();
    return record;
}

void finishRenderSettings(OndrelleModulesSettings& record, const RenderContextSettings& context,
                          const GroupSwitches& groups)
{
    record.renderContext = context;
    record.contrast.contrast_enabled = record.contrast.contrast_enabled && groups.group1D;
    record.dominantColors.enabled = record.dominantColors.enabled && groups.group1D;
    // tf3D.enabled is an integer flag, so the fold maps any nonzero value to exactly 1, or to 0
    // when the 3D group is off.
    record.tf3D.enabled = (record.tf3D.enabled != 0 && groups.group3D) ? 1 : 0;
    record.effects.effects_enabled = record.effects.effects_enabled && groups.group3D;
    if (context.noSpatialAwareness)
        record.dominantColors.visualizeSatBlend = false;
}

void finishLutExportSettings(OndrelleModulesSettings& record)
{
    record.renderContext = RenderContextSettings{false, true, false};
}

} // namespace Vexa
