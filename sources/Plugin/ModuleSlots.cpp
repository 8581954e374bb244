/*
 * Maps module keys to fixed slots and builds the settings record. Each bound module writes its own
 * block into one shared record, in the record's block order.
 */
#include "Plugin/ModuleSlots.h"

#include "Framework/BaseModule.h"
#include "Plugin/PluginParamNames.h"
#include "Settings/SettingsAssembly.h"

#include <utility>

namespace Vexa {

namespace {

// LutExport can be bound, but it is missing from kBlockOrder, so it never writes a block.
constexpr std::pair<const char*, ModuleSlot> kSlotByKey[] = {
    {ModuleKeys::kGui, ModuleSlot::Gui},
    {ModuleKeys::kContrast, ModuleSlot::Contrast},
    {ModuleKeys::kDominantColors, ModuleSlot::DominantColors},
    {ModuleKeys::kTF3D, ModuleSlot::TF3D},
    {ModuleKeys::kEffects, ModuleSlot::Effects},
    {ModuleKeys::kColorManagement, ModuleSlot::ColorManagement},
    {ModuleKeys::kLutExport, ModuleSlot::LutExport},
};

// The record's block order: each module writes its own block.
constexpr ModuleSlot kBlockOrder[] = {ModuleSlot::Gui,  ModuleSlot::Contrast, ModuleSlot::DominantColors,
                                      ModuleSlot::TF3D, ModuleSlot::Effects,  ModuleSlot::ColorManagement};

} // namespace

bool ModuleSlots::bind(const std::string& key, BaseModule* module)
{
    for (const auto& [slotKey, slot] : kSlotByKey) {
        if (key == slotKey) {
            // The slot stores only the pointer. Binding a key again replaces the earlier module.
            m_slots[static_cast<std::size_t>(slot)] = module;
            return true;
        }
    }
    return false;
}

OndrelleModulesSettings ModuleSlots::buildBlocks(double time) const
{
    // Blocks start from startSettings, so the block of an unbound slot keeps its start values.
    OndrelleModulesSettings record = startSettings();
    for (const ModuleSlot slot : kBlockOrder)
        if (const BaseModule* bound = module(slot))
            bound->writeSettingsBlock(time, record);
    return record;
}

} // namespace Vexa
