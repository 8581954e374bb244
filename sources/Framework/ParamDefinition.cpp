/*
 * Builds table records for doubles and booleans and finds records by name in a table.
 */
#include "Framework/ParamDefinition.h"

#include <stdexcept>
#include <utility>

namespace Vexa {

// Fields not set here keep the struct defaults, such as empty option lists.
ParamDefinition doubleDefinition(std::string name, std::string label, std::string hint, double value, double min,
                                 double max, ParamFlags flags)
{
    ParamDefinition d;
    d.name = std::move(name);
    d.type = ParamKind::Double;
    d.label = std::move(label);
    d.hint = std::move(hint);
    d.defaultValue = value;
    d.min = min;
    d.max = max;
    d.flags = flags;
    return d;
}

ParamDefinition booleanDefinition(std::string name, std::string label, std::string hint, bool value,
                                  ParamFlags flags)
{
    ParamDefinition d;
    d.name = std::move(name);
    d.type = ParamKind::Boolean;
    d.label = std::move(label);
    d.hint = std::move(hint);
    d.defaultValue = value;
    d.flags = flags;
    return d;
}

// A linear search returns the first match, so a duplicate name later in the table is never found.
// The returned reference points into the table and lives only as long as it does.
const ParamDefinition& findDefinition(const ParamTable& table, std::string_view name)
{
    for (const ParamDefinition& definition : table)
        if (definition.name == name)
            return definition;
    throw std::runtime_error("Param not found: " + std::string(name));
}

} // namespace Vexa
