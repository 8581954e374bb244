// Lifetime of texture and surface records.
#pragma once

namespace ondrelle_standin {

void releaseAllObjects();

} // namespace ondrelle_standin
