#pragma once
// Every look decision of one render, built once on the host and passed by value to every
// pipeline kernel of that run. Only 8-bit booleans, 32-bit integers and 32-bit floats: host and
// GPU code are compiled from this one declaration, so only their agreement matters.

#include "Modules/ColorManagement/ColorManagementSettings.h"
#include "Modules/Contrast/ContrastSettings.h"
#include "Modules/DominantColors/DominantColorsSettings.h"
#include "Modules/Effects/EffectsSettings.h"
#include "Modules/Gui/GuiSettings.h"
#include "Modules/TF3D/TF3DSettings.h"
#include "Settings/RenderContextSettings.h"

#include <type_traits>

namespace Vexa {

struct OndrelleModulesSettings {
    GuiSettings gui;
    ContrastSettings contrast;
    DominantColorsSettings dominantColors;
    TF3DSettings tf3D;
    EffectsSettings effects;
    ColorManagementSettings colorManagement;
    RenderContextSettings renderContext;
};

static_assert(std::is_trivially_copyable_v<OndrelleModulesSettings>,
              "the record is a kernel argument: copied bytewise to the device");

} // namespace Vexa
