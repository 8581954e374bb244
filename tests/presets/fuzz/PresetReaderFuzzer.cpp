// Any bytes as a preset file: the header reader and a full load's reading and checking may
// refuse them, but never crash, hang or grow without bound.
#include "FakeParamStore.h"

#include "Presets/ModulePreset.h"
#include "Presets/PluginPreset.h"
#include "Presets/PresetCompatibility.h"
#include "Presets/PresetError.h"
#include "Presets/PresetFile.h"
#include "Presets/PresetNames.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Vexa;
    if (size > kMaxPresetFileBytes)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        readPresetHeaderText(text, drtKeys(), "[EXT] fuzz");
    } catch (const PresetError&) {
    }

    presettest::FakeParamStore contrast(presettest::contrastLikeParams());
    presettest::FakeParamStore global({{"global_enabled", 2, true}});
    ModulePreset contrastPreset("contrast");
    contrastPreset.captureParams(contrast);
    ModulePreset globalPreset("global");
    globalPreset.captureParams(global);
    PluginPreset preset;
    preset.addModulePreset(globalPreset);
    preset.addModulePreset(contrastPreset);
    if (!xmls::Serializable::readXml(text, preset))
        return 0;
    try {
        checkPresetCompatibility(preset, "Ondrelle", {1, 5});
        globalPreset.applyToParams(global);
        contrastPreset.applyToParams(contrast);
    } catch (const PresetError&) {
    }
    (void)preset.writeXml();
    return 0;
}
