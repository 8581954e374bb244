#pragma once
// "LUT EXPORT": bakes the look into a 3D LUT of the i/o colour space to itself, for cameras,
// monitors and other applications. The button asks for a file, the instance evaluates the look
// at time 0 over the lattice on the GPU, and the module writes the file and tells the user.

#include "Framework/BaseModule.h"
#include "Modules/LutExport/BakedLook.h"

#include <ofxs/Support.h>

#include <optional>

namespace Vexa {

class LUTExportModule final : public BaseModule {
public:
    static constexpr const char* kKey = "lutExport";
    static constexpr const char* kSizeListParam = "lutExport_lutSizeList";
    static constexpr const char* kSizeParam = "lutExport_lutSize";
    static constexpr const char* kPathParam = "lutExport_lutExportPath";
    static constexpr const char* kTriggerParam = "lutExport_triggerExport";

    explicit LUTExportModule(BasePlugin& plugin);
    ~LUTExportModule() override;

    // The export is a tool, not a look module one switches off.
    bool isBypassed() const override { return false; }
    bool changedParam(const OFX::InstanceChangedArgs& args, const std::string& name, bool presetFlag,
                      OFX::StrChoiceParam* globalPresetParam) override;

    // "lutExport_lutSize" := the size of the chosen option.
    void followSizeChoice();
    // The lattice size the export uses, read at time 0.
    std::int32_t lutSize() const;

    static const ParamTable& paramTable();
    // The "LUT EXPORT" group on `page`.
    static void describe(OFX::ImageEffectDescriptor& descriptor, OFX::PageParamDescriptor& page);

private:
    void runExport();
    // Writes the baked look to the path of "lutExport_lutExportPath" and tells the user.
    void writeExportLut(const std::optional<BakedLook>& look);
};

} // namespace Vexa
