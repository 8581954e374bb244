/*
 * Keeps registered parameters in insertion order, with a name index for lookup.
 */
#include "Framework/ParamRegistry.h"

namespace Vexa {

void ParamRegistry::add(const std::string& name, OFX::Param* param, ParamFlags flags)
{
    // Re-adding a name replaces its entry in place, so the entry keeps its first position in
    // iteration order.
    const auto it = m_index.find(name);
    if (it != m_index.end()) {
        m_entries[it->second] = RegisteredParam{name, param, flags};
        return;
    }
    m_index.emplace(name, m_entries.size());
    m_entries.push_back(RegisteredParam{name, param, flags});
}

const RegisteredParam* ParamRegistry::find(const std::string& name) const
{
    const auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : &m_entries[it->second];
}

} // namespace Vexa
