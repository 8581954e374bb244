#pragma once

#include "EffectSession.h"

#include <memory>
#include <string>

namespace Vexa::Render {

// Loads the bundle into our OpenFX host and creates an instance of its first plug-in, in the
// filter context when it offers one. A bundle that cannot be loaded is a file error; a
// plug-in that refuses to load, describe or instantiate is a plug-in error.
std::unique_ptr<IEffectSession> openOfxHostSession(const std::string& bundle, const HostSettings& settings);

}  // namespace Vexa::Render
