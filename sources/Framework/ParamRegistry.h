#pragma once
// Parameters a module (or the plug-in itself) fetched, with their flags, in the order they were
// entered: presets and name listings follow that order.

#include "Framework/ParamDefinition.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace OFX {
class Param;
}

namespace Vexa {

struct RegisteredParam {
    std::string name;
    OFX::Param* param = nullptr; // owned by the effect's parameter set
    ParamFlags flags;
};

class ParamRegistry {
public:
    // A name entered again replaces the earlier entry in place.
    void add(const std::string& name, OFX::Param* param, ParamFlags flags);
    const RegisteredParam* find(const std::string& name) const;
    bool contains(const std::string& name) const { return find(name) != nullptr; }
    const std::vector<RegisteredParam>& entries() const { return m_entries; }

private:
    std::vector<RegisteredParam> m_entries;
    std::unordered_map<std::string, std::size_t> m_index;
};

} // namespace Vexa
