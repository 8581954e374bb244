#pragma once
// The modules a run reads, one slot per module key, and the settings record built from them.

#include "Settings/OndrelleModulesSettings.h"

#include <array>
#include <cstddef>
#include <string>

namespace Vexa {

class BaseModule;

// Module slots, in no particular order; a key without a slot is ignored when binding.
enum class ModuleSlot { Gui, Contrast, DominantColors, TF3D, Effects, ColorManagement, LutExport, Count };

class ModuleSlots {
public:
    // Binds the module to the slot of its key; false for a key without a slot.
    bool bind(const std::string& key, BaseModule* module);
    BaseModule* module(ModuleSlot slot) const { return m_slots[static_cast<std::size_t>(slot)]; }
    // Every block of the record at `time`, in the record's block order; the blocks of absent
    // modules keep their start values.
    OndrelleModulesSettings buildBlocks(double time) const;

private:
    std::array<BaseModule*, static_cast<std::size_t>(ModuleSlot::Count)> m_slots{};
};

} // namespace Vexa
