#pragma once
// One LUT export of one instance: the settings record built from the modules at time 0 with only
// the LUT-export byte of the render context set, run by the dispatcher over the lattice.

#include "Modules/LutExport/BakedLook.h"
#include "Plugin/ModuleSlots.h"

#include <optional>
#include <string>

namespace Vexa {

class LutExportProcessor {
public:
    explicit LutExportProcessor(std::int32_t size) : m_size(size) {}

    bool bindModule(const std::string& key, BaseModule* module) { return m_slots.bind(key, module); }
    // Builds the record at time 0, whatever frame the host shows: a LUT holds no time.
    void prepare();
    // The look over the lattice; nothing when the run was not clean.
    std::optional<BakedLook> run() const;

    const OndrelleModulesSettings& settings() const { return m_settings; }

private:
    std::int32_t m_size;
    ModuleSlots m_slots;
    OndrelleModulesSettings m_settings{};
};

} // namespace Vexa
