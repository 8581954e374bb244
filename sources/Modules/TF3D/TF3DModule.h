#pragma once
// "[3D] vertex": reshapes the colour volume around its six coloured corners (the summits), with
// global controls and the enhance section for greens, skin and lip tones. Besides the
// framework's handling, each summit has a reset button for its own family, and the summit and
// enhance switches grey the values they govern.

#include "Framework/BaseModule.h"
#include "TF3DSettings.h"

#include <ofxs/Support.h>

#include <array>
#include <cstdint>

namespace Vexa {

class OFXParamStore;

class TF3DModule final : public BaseModule {
public:
    static constexpr const char* kKey = "tf3D";

    explicit TF3DModule(BasePlugin& plugin);
    ~TF3DModule() override;

    bool changedParam(const OFX::InstanceChangedArgs& args, const std::string& name, bool presetFlag,
                      OFX::StrChoiceParam* globalPresetParam) override;
    void refreshDependentParams(const OFX::InstanceChangedArgs& args, int reason) override;
    void updateParamStates() override;
    void writeSettingsBlock(double time, OndrelleModulesSettings& record) const override;

    // Parameters in descriptor order, the enable first.
    static const ParamTable& paramTable();
    // The module page "3D: Global & Enhance", the summits page and the advanced page, under
    // `parent`; the layout differs on FilmLight hosts.
    static void describe(OFX::ImageEffectDescriptor& descriptor, OFX::GroupParamDescriptor* parent,
                         OFX::GroupParamDescriptor* childPresetsGroup);

private:
    static constexpr std::int8_t kUnknown = -1;

    void resetSummit(int summit);
    void setEditable(const std::string& name, bool editable);
    void forgetGreying();

    std::array<OFX::PushButtonParam*, kSummitCount> m_resetButtons{};
    // The switch values and module state the greying last acted on.
    std::array<std::int8_t, kSummitCount> m_lastSummitSwitches{};
    std::int8_t m_lastEnhanceSwitch = kUnknown;
    std::int8_t m_lastModuleState = kUnknown;
};

// The block for a render time, read through the module's store, summit targets included; the
// enable is the module's own switch (the render path folds the 3D group switch in afterwards).
TF3DSettings buildTF3DBlock(const OFXParamStore& store, double time);

} // namespace Vexa
