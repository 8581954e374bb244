/*
 * Builds the export's settings record once at time 0, then runs the dispatcher's LUT export over
 * the lattice. The RGB of each returned entry is copied into a baked look labelled with the
 * colour-management choice.
 */
#include "Plugin/LutExportProcessor.h"

#include "Modules/ColorManagement/ColorManagementChoices.h"
#include "Modules/DominantColors/DominantModule.h"
#include "OndrelleDispatcher_Cuda.h"
#include "Settings/SettingsAssembly.h"

namespace Vexa {

void LutExportProcessor::prepare()
{
    // run reads m_settings, so prepare must come first; before it, the record is still
    // zero-initialised.
    m_settings = m_slots.buildBlocks(0.0);
    finishLutExportSettings(m_settings);
}

std::optional<BakedLook> LutExportProcessor::run() const
{
    const SplineTable splineTable = DominantModule::splineTable();
    const SplineTableData spline{splineTable.entries, splineTable.count};
    BakedLook look;
    look.size = m_size;
    look.colourSpace = std::string(cmsChoiceLabel(m_settings.colorManagement.cmsChoices));
    const bool exported = OndrelleDispatcher::process().runLutExport(
        m_settings, spline, m_size, [&look](const float4* entries, std::size_t count) {
            look.entries.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                look.entries[i] = CubeRgb{entries[i].x, entries[i].y, entries[i].z};
        });
    // A run that was not clean discards any entries already copied.
    if (!exported)
        return std::nullopt;
    return look;
}

} // namespace Vexa
