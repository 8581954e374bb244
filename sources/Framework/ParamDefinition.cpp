#include "Framework/ParamDefinition.h"

#include <stdexcept>

namespace Vexa {

const ParamDefinition& findDefinition(const ParamTable& table, std::string_view name)
{
    for (const ParamDefinition& definition : table)
        if (definition.name == name)
            return definition;
    throw std::runtime_error("Param not found: " + std::string(name));
}

} // namespace Vexa
