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

#include <cstddef>
#include <cstdint>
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

// Layout checks, so a field of the wrong kind fails the build instead of a render.
static_assert(sizeof(bool) == 1 && sizeof(std::int32_t) == 4 && sizeof(float) == 4,
              "the record's fields are 8-bit booleans, 32-bit integers and 32-bit floats");

// Fields of at most four bytes keep a block's alignment at four or less; a double, a pointer or
// a 64-bit integer would raise it to eight.
template <class Block>
inline constexpr bool isPlainSettingsBlock =
    std::is_trivially_copyable_v<Block> && std::is_standard_layout_v<Block> && alignof(Block) <= 4;

static_assert(isPlainSettingsBlock<GuiSettings>, "monitoring-tools block: 8-bit, 32-bit fields only");
static_assert(isPlainSettingsBlock<ContrastSettings>, "contrast block: 8-bit, 32-bit fields only");
static_assert(isPlainSettingsBlock<DominantColorsSettings>, "colour tone curves block: 8-bit, 32-bit fields only");
static_assert(isPlainSettingsBlock<TF3DSettings>, "3D vertex transformation block: 8-bit, 32-bit fields only");
static_assert(isPlainSettingsBlock<EffectsSettings>, "effects block: 8-bit, 32-bit fields only");
static_assert(isPlainSettingsBlock<ColorManagementSettings>, "colour management block: 8-bit, 32-bit fields only");
static_assert(isPlainSettingsBlock<RenderContextSettings> && sizeof(RenderContextSettings) == 3,
              "render context: three bytes");
static_assert(isPlainSettingsBlock<OndrelleModulesSettings>, "the record: 8-bit, 32-bit fields only");

// The blocks in the order every consumer expects.
static_assert(offsetof(OndrelleModulesSettings, gui) == 0 &&
                  offsetof(OndrelleModulesSettings, gui) < offsetof(OndrelleModulesSettings, contrast) &&
                  offsetof(OndrelleModulesSettings, contrast) < offsetof(OndrelleModulesSettings, dominantColors) &&
                  offsetof(OndrelleModulesSettings, dominantColors) < offsetof(OndrelleModulesSettings, tf3D) &&
                  offsetof(OndrelleModulesSettings, tf3D) < offsetof(OndrelleModulesSettings, effects) &&
                  offsetof(OndrelleModulesSettings, effects) < offsetof(OndrelleModulesSettings, colorManagement) &&
                  offsetof(OndrelleModulesSettings, colorManagement) < offsetof(OndrelleModulesSettings, renderContext),
              "blocks in record order");

// Every kernel receives the record by value; CUDA kernel parameters are limited to 4 KB on
// every architecture we build for.
static_assert(sizeof(OndrelleModulesSettings) <= 4096, "the record must fit in a kernel's parameters");

} // namespace Vexa
