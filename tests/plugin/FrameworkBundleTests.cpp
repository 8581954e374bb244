// The module framework and the instance's routing, driven through the plug-in with probe
// modules ("gui", "contrast", "tf3D", a failing "effects", then "lutExport").
#include "BundleTestSupport.h"
#include "PresetTestFiles.h"

#include <gmock/gmock.h>

namespace plugintest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ofxhost::ParamValue;

// The probe bundle is created under the same plug-in id as the real one.
constexpr const char* kProbeId = "vexa.ondrelle.1.5";
// Passed as the change reason to `setValue`, it makes a change count as the plug-in's own edit
// rather than the user's.
constexpr const char* kPluginEdit = "OfxChangePluginEdited";

class FrameworkTest : public BundleTest {
protected:
    ofxhost::Instance& probe(ofxhost::HostOptions options = {}) { return create(PROBE_BUNDLE, kProbeId, std::move(options)); }
    // Probe modules write their findings to this text parameter when their buttons are pressed;
    // tests compare it whole.
    std::string report() { return instance_->value("fixture_report").text; }

    // A user preset the library lists, so the look preset choice can hold something else than "custom".
    std::string writeUserPreset()
    {
        const fs::path path = userFolder() / "presets" / "Film.xml";
        fs::create_directories(path.parent_path());
        // Writes a preset built from default values; a later refresh or load lets the library list
        // it.
        std::ofstream(path) << presettest::presetText({});
        return path.string();
    }
};

TEST_F(FrameworkTest, DescribesCommonParametersOfAModule)
{
    ofxhost::Instance& instance = probe();
    const auto params = instance.params();
    EXPECT_EQ(findParam(params, "group_contrast_module").label, "contrast group");
    const auto& enabled = findParam(params, "contrast_enabled");
    EXPECT_EQ(enabled.label, "enabled");
    EXPECT_EQ(enabled.hint, "Enables/disables module.");
    EXPECT_EQ(enabled.parent, "group_contrast_module");
    EXPECT_FALSE(enabled.animates);
    EXPECT_EQ(findParam(params, "contrast_trigger_reset").label, "🔄 Reset");
    // The preset choice starts at `custom`, and the last-loaded name starts at `-- none --` and is
    // never editable.
    EXPECT_EQ(findParam(params, "contrast_preset").defaultValue.text, "custom");
    const auto& last = findParam(params, "last_contrast_preset");
    EXPECT_EQ(last.label, "[probe] contrast");
    EXPECT_EQ(last.hint, "[probe] contrast: latest preset loaded");
    EXPECT_EQ(last.defaultValue.text, "-- none --");
    EXPECT_FALSE(last.enabled);
    EXPECT_TRUE(findParam(params, "recall_contrast_preset").secret);
    EXPECT_EQ(findParam(params, "contrast_preset_load_external").label, "Load External Preset");
    const auto& amount = findParam(params, "contrast_amount");
    EXPECT_TRUE(amount.animates);
    EXPECT_EQ(amount.label, "amount ✨");
    // The display range spans the full allowed range.
    EXPECT_EQ(amount.displayMax, amount.max);
}

TEST_F(FrameworkTest, FilmLightLabelsDropNonAsciiAndNothingAnimates)
{
    ofxhost::HostOptions options;
    options.filmLight = true;
    ofxhost::Instance& instance = probe(options);
    const auto params = instance.params();
    // On a FilmLight host non-ASCII characters are dropped and nothing else changes, so the space
    // after the emoji stays.
    EXPECT_EQ(findParam(params, "contrast_trigger_reset").label, " Reset");
    EXPECT_EQ(findParam(params, "contrast_amount").label, "amount ");
    EXPECT_FALSE(findParam(params, "contrast_amount").animates);
}

TEST_F(FrameworkTest, UserEditMarksThePresetModifiedOnce)
{
    const std::string film = writeUserPreset();
    ofxhost::Instance& instance = probe();
    ASSERT_EQ(instance.setValue("preset_global", ParamValue::textOf(film), kPluginEdit), kOfxStatOK);
    ASSERT_EQ(instance.setValue("last_contrast_preset", ParamValue::textOf("Film"), kPluginEdit), kOfxStatOK);
    ASSERT_EQ(instance.setValue("contrast_amount", ParamValue::number(1.5)), kOfxStatOK);
    // A user edit appends ` (*)` to the last loaded preset name and returns both preset choices to
    // `custom`.
    EXPECT_EQ(instance.value("last_contrast_preset").text, "Film (*)");
    EXPECT_EQ(instance.value("contrast_preset").text, "custom");
    EXPECT_EQ(instance.value("preset_global").text, "custom");
    ASSERT_EQ(instance.setValue("contrast_keep", ParamValue::number(0.7)), kOfxStatOK);
    // A second user edit does not append the mark again.
    EXPECT_EQ(instance.value("last_contrast_preset").text, "Film (*)");

    // Edits made by the plug-in itself, and parameters outside presets, mark nothing.
    ASSERT_EQ(instance.setValue("last_contrast_preset", ParamValue::textOf("Film"), kPluginEdit), kOfxStatOK);
    ASSERT_EQ(instance.setValue("contrast_amount", ParamValue::number(1.2), kPluginEdit), kOfxStatOK);
    ASSERT_EQ(instance.setValue("contrast_view", ParamValue::number(1)), kOfxStatOK);
    // Rewriting the name as a plug-in edit clears the mark, and the two edits after it leave it
    // clear: one is a plug-in edit, the other a parameter outside presets.
    EXPECT_EQ(instance.value("last_contrast_preset").text, "Film");

    // "-- none --" is never marked.
    ASSERT_EQ(instance.setValue("last_contrast_preset", ParamValue::textOf("-- none --"), kPluginEdit), kOfxStatOK);
    ASSERT_EQ(instance.setValue("contrast_amount", ParamValue::number(0.4)), kOfxStatOK);
    // The placeholder name is left without a mark even after a user edit.
    EXPECT_EQ(instance.value("last_contrast_preset").text, "-- none --");
}

TEST_F(FrameworkTest, ResetRestoresOnlyFlaggedParameters)
{
    ofxhost::Instance& instance = probe();
    ASSERT_EQ(instance.setValue("contrast_amount", ParamValue::number(1.7)), kOfxStatOK);
    ASSERT_EQ(instance.setValue("contrast_keep", ParamValue::number(0.9)), kOfxStatOK);
    ASSERT_EQ(instance.setValue("contrast_view", ParamValue::number(1)), kOfxStatOK);
    ASSERT_EQ(instance.setValue("contrast_mode", ParamValue::number(2)), kOfxStatOK);
    ASSERT_EQ(instance.setValue("contrast_count", ParamValue::number(9)), kOfxStatOK);
    ASSERT_EQ(instance.pressButton("contrast_trigger_reset"), kOfxStatOK);
    // Amount, view and mode return to their defaults 1, 0 and 1, while keep and count hold 0.9 and
    // 9, so only flagged parameters are reset.
    EXPECT_EQ(instance.value("contrast_amount").at(), 1.0);
    EXPECT_EQ(instance.value("contrast_view").at(), 0.0);
    EXPECT_EQ(instance.value("contrast_mode").at(), 1.0);
    // `DOUBLE_EQ` allows for 0.9 not being exact in binary after a round trip.
    EXPECT_DOUBLE_EQ(instance.value("contrast_keep").at(), 0.9);
    EXPECT_EQ(instance.value("contrast_count").at(), 9.0);
}

TEST_F(FrameworkTest, GroupSwitchesDisableTheirModulesOnly)
{
    ofxhost::Instance& instance = probe();
    ASSERT_EQ(instance.setValue("global_group_1D_enabled", ParamValue::number(0)), kOfxStatOK);
    EXPECT_FALSE(instance.param("contrast_amount").enabled);
    EXPECT_FALSE(instance.param("contrast_enabled").enabled);
    // This stays disabled whatever the group switches say.
    EXPECT_TRUE(instance.param("last_contrast_preset").enabled == false); // never editable
    EXPECT_TRUE(instance.param("tf3D_amount").enabled);
    ASSERT_EQ(instance.pressButton("contrast_probe"), kOfxStatOK);
    // The module's effective state follows its group switch even though its own switch is on.
    EXPECT_THAT(report(), HasSubstr("enabled=0")); // although contrast_enabled is on

    ASSERT_EQ(instance.setValue("global_enabled", ParamValue::number(0)), kOfxStatOK);
    EXPECT_FALSE(instance.param("tf3D_amount").enabled);
    ASSERT_EQ(instance.setValue("global_enabled", ParamValue::number(1)), kOfxStatOK);
    EXPECT_TRUE(instance.param("tf3D_amount").enabled);
    // Turning the global switch back on restores only the modules whose group is also on.
    EXPECT_FALSE(instance.param("contrast_amount").enabled); // its own group is still off
    ASSERT_EQ(instance.setValue("global_group_1D_enabled", ParamValue::number(1)), kOfxStatOK);
    EXPECT_TRUE(instance.param("contrast_amount").enabled);

    ASSERT_EQ(instance.setValue("contrast_enabled", ParamValue::number(0)), kOfxStatOK);
    EXPECT_FALSE(instance.param("contrast_amount").enabled);
    // A module's own switch greys its other parameters but stays usable, so the module can be
    // turned back on.
    EXPECT_TRUE(instance.param("contrast_enabled").enabled);
    // Every edit block opened while switching has been closed.
    EXPECT_EQ(instance.editBlocks().open, 0);
}

TEST_F(FrameworkTest, StoreReadOfAnUnknownNameFailsAndAWriteIsIgnored)
{
    ofxhost::Instance& instance = probe();
    ASSERT_EQ(instance.pressButton("contrast_probe"), kOfxStatOK);
    // The report joins the failed read's message and the state with `|`; the ignored write leaves
    // enabled at 1.
    EXPECT_EQ(report(), "read missing: Param not found: contrast_missing|enabled=1");
}

TEST_F(FrameworkTest, StoreTypesListsAndHandsPresetValuesInRegistryOrder)
{
    ofxhost::Instance& instance = probe();
    ASSERT_EQ(instance.setValue("contrast_amount", ParamValue::number(1.25)), kOfxStatOK);
    ASSERT_EQ(instance.pressButton("contrast_storeProbe"), kOfxStatOK);
    // The probe prints its store's types and its preset-value listing in registry order; only
    // amount, keep, count and enabled appear in the preset part, and the amount shows the 1.25 set
    // above.
    EXPECT_EQ(report(), "types contrast_amount:0 contrast_keep:0 contrast_view:2 contrast_count:1 contrast_mode:4 "
                        "contrast_enabled:2 contrast_preset:5 last_contrast_preset:3 recall_contrast_preset:3"
                        "|preset contrast_amount:0=1.25 contrast_keep:0=0.50 contrast_count:1=3 "
                        "contrast_enabled:2=true"
                        "|mode 2 count 7|empty value: bad variant access|empty callback: bad function call");
}

TEST_F(FrameworkTest, RenderOnlyParameterAndPresetApplicationSkipTheModules)
{
    ofxhost::Instance& instance = probe();
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(instance.setValue("contrast_renderOnly", ParamValue::number(0.5)), kOfxStatOK);
    // A render-only parameter is logged to stdout and the module's change handler is skipped, so
    // the report stays empty.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "paramName contrast_renderOnly triggers render on change, skipping changedParam evaluation\n");
    EXPECT_EQ(report(), "");

    // The plug-in's preset parameters are all evaluated; the DRT target re-fills the preset lists.
    const std::string film = writeUserPreset();
    // The refresh makes the library list the preset just written.
    ASSERT_EQ(instance.pressButton("preset_refresh_user_presets"), kOfxStatOK);
    ::testing::internal::CaptureStdout();
    const OfxStatus chosen = instance.setValue("preset_global", ParamValue::textOf(film), kPluginEdit);
    const OfxStatus switched = instance.setValue("preset_drt_target", ParamValue::textOf("rcm"));
    std::vector<OfxStatus> bookkeeping;
    for (const char* name : {"last_preset_global", "recall_preset_global"})
        bookkeeping.push_back(instance.setValue(name, ParamValue::textOf("Film")));
    // None of these changes was treated as render-only, so nothing is printed.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(chosen, kOfxStatOK);
    EXPECT_EQ(switched, kOfxStatOK);
    EXPECT_THAT(bookkeeping, ::testing::Each(kOfxStatOK));
    EXPECT_EQ(instance.value("preset_global").text, "custom");
    // After the DRT target refills the lists, the choice reads `custom` but the last-loaded name
    // keeps `Film`.
    EXPECT_EQ(instance.value("last_preset_global").text, "Film"); // a host undo of it loads nothing

    ASSERT_EQ(instance.setValue("contrast_amount", ParamValue::number(0.5)), kOfxStatOK);
    // A plain module parameter does reach the module's change handler.
    EXPECT_EQ(report(), "after contrast_amount");

    ASSERT_EQ(instance.setValue("fixture_applyingPreset", ParamValue::number(1)), kOfxStatOK);
    ASSERT_EQ(instance.setValue("tf3D_amount", ParamValue::number(0.5)), kOfxStatOK);
    // While a preset is being applied, module change handlers are skipped, so the report is
    // unchanged.
    EXPECT_EQ(report(), "after contrast_amount");
    ASSERT_EQ(instance.setValue("global_enabled", ParamValue::number(0)), kOfxStatOK);
    // The global switch is stored but its enabling pass is not run while a preset is applied.
    EXPECT_TRUE(instance.param("global_group_1D_enabled").enabled); // not applied while a preset is
    EXPECT_EQ(instance.editBlocks().open, 0);
    // Every edit block begun was ended, and none is left open.
    EXPECT_EQ(instance.editBlocks().begun, instance.editBlocks().ended);
}

TEST_F(FrameworkTest, AFailingModuleConstructorStopsTheSequence)
{
    ofxhost::Instance& instance = probe();
    // The failing constructor is logged and the modules after it in the sequence are not built.
    EXPECT_THAT(userLog(), HasSubstr("[error] Could not create EFFECTS module\n"));
    // "lutExport" comes after the failing module and was never built: its reset does nothing.
    ASSERT_EQ(instance.setValue("lutExport_amount", ParamValue::number(1.8)), kOfxStatOK);
    ASSERT_EQ(instance.pressButton("lutExport_trigger_reset"), kOfxStatOK);
    // The reset button of a module never built restores nothing.
    EXPECT_DOUBLE_EQ(instance.value("lutExport_amount").at(), 1.8);
}

TEST_F(FrameworkTest, AGuardedWriteFromARenderIsLoggedAndStillMade)
{
    ofxhost::Instance& instance = probe();
    const OfxRectI window{0, 0, 4, 2};
    ofxhost::Image source = ofxhost::Image::rgba(4, 2);
    ofxhost::Image output = ofxhost::Image::rgba(4, 2);
    ASSERT_EQ(instance.render(0.0, {1.0, 1.0}, window, source, output), kOfxStatOK);
    // An ordinary render writes nothing, so no warning appears.
    EXPECT_THAT(userLog(), Not(HasSubstr("called from render thread")));

    ASSERT_EQ(instance.setValue("contrast_enabled", ParamValue::number(0)), kOfxStatOK);
    ASSERT_EQ(instance.setValue("fixture_writeWhileRendering", ParamValue::number(1)), kOfxStatOK);
    ASSERT_EQ(instance.render(0.0, {1.0, 1.0}, window, source, output), kOfxStatOK);
    // The probe sets the value from inside the render; the write is logged as a warning and still
    // made.
    EXPECT_THAT(userLog(), HasSubstr("[warning] OFX::Param::setValue called from render thread\n"));
    // The render set the switch back to 1 after the test set it to 0.
    EXPECT_EQ(instance.value("contrast_enabled").at(), 1.0);
}

TEST_F(FrameworkTest, MemoryEstimateIsKeptForTheSameWindowSize)
{
    ofxhost::Instance& instance = probe();
    double required = 0.0;
    double wished = 0.0;
    ASSERT_EQ(instance.getVRAMRequirements(0.0, {1.0, 1.0}, {0, 0, 1920, 1080}, required, wished), kOfxStatOK);
    EXPECT_DOUBLE_EQ(required, 219533300.0);
    ASSERT_EQ(instance.setValue("gui_showCube", ParamValue::number(1)), kOfxStatOK);
    ASSERT_EQ(instance.getVRAMRequirements(0.0, {1.0, 1.0}, {10, 10, 1930, 1090}, required, wished), kOfxStatOK);
    // The window is moved by 10 but keeps its 1920×1080 size, so the earlier estimate is reused
    // even though `gui_showCube` changed.
    EXPECT_DOUBLE_EQ(required, 219533300.0);
    ASSERT_EQ(instance.getVRAMRequirements(0.0, {1.0, 1.0}, {0, 0, 1080, 1920}, required, wished), kOfxStatOK);
    // A different size recomputes the estimate with the cube included: 16·(2,073,600 + 3,686,400 +
    // 1,166,400) = 110,822,400 bytes above the base.
    EXPECT_DOUBLE_EQ(required, 219533300.0 + 16.0 * (1920.0 * 1080 + 1920.0 * 1920 + 1080.0 * 1080));
}

} // namespace
} // namespace plugintest
