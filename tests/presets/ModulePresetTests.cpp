/*
 * Tests ModulePreset and PluginPreset against FakeParamStore. Capture reads a module's flagged
 * parameters into XML members and refresh rereads them. writeXml and readXml carry that text
 * through a file, and applyToParams converts each member back to its parameter's kind. The tests
 * pin member order and number form, independence from the process locale, clamping, the skipping
 * of preset names and all-or-nothing refusal with PresetError. They also cover how a plug-in
 * preset nests module sections after its header.
 */
#include "FakeParamStore.h"

#include "Presets/ModulePreset.h"
#include "Presets/PluginPreset.h"
#include "Presets/PresetError.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

using namespace Vexa;
using namespace presettest;

namespace {

// Joins members as "name=text;" in serialization order, so one string comparison checks order,
// names and text together.
std::string memberNames(const xmls::Serializable& object)
{
    std::string names;
    for (const auto& member : object.members())
        names += member.name + "=" + member.member->text() + ";";
    return names;
}

} // namespace

// Text members (doubles in "%f" form, strings), then integers (choices as indices), then
// booleans; only the module's own names with the preset flag.
TEST(ModulePreset, CapturesTakingPartParamsGroupedByMemberKind)
{
    FakeParamStore store(contrastLikeParams());
    ModulePreset preset("contrast");
    preset.captureParams(store);
    // The choice contrast_curve is written as its index 1. Flare's 0.0000004 becomes 0.000000 in
    // "%f" form. other_value and both preset-named parameters are absent.
    EXPECT_EQ(memberNames(preset), "contrast_contrast=1.250000;contrast_flare=0.000000;contrast_space=acescct;"
                                   "contrast_note=a<b & \"c\";contrast_steps=3;contrast_curve=1;"
                                   "contrast_enabled=true;");
    EXPECT_EQ(preset.type(), "contrast");

    // Refresh must reread the store rather than keep the captured text.
    store.at("contrast_contrast").value = 2.0;
    preset.refreshFromParams(store);
    EXPECT_EQ(*preset.textOf("contrast_contrast"), "2.000000");
}

// A host with a comma decimal separator writes the same file.
TEST(ModulePreset, NumberFormIgnoresTheProcessLocale)
{
    // setlocale returns null for a locale that is not installed, so the first name that succeeds
    // is used.
    const char* commaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"};
    const char* found = nullptr;
    for (const char* name : commaLocales)
        if (std::setlocale(LC_ALL, name)) {
            found = name;
            break;
        }
    if (!found)
        GTEST_SKIP() << "no comma-decimal locale installed (the renderer test generates one)";
    // Both the C locale and the C++ global locale are switched, so formatting through either would
    // show a comma.
    std::locale::global(std::locale(found));
    FakeParamStore store(contrastLikeParams());
    ModulePreset preset("contrast");
    preset.captureParams(store);
    // Changing the store means the apply must bring back 1.25 from the written text.
    store.at("contrast_contrast").value = 0.5;
    ModulePreset reread("contrast");
    reread.captureParams(store);
    ASSERT_TRUE(xmls::Serializable::readXml(preset.writeXml(), reread));
    reread.applyToParams(store);
    // The locales are restored before the checks so later tests run in the C locale.
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    EXPECT_EQ(*preset.textOf("contrast_contrast"), "1.250000");
    EXPECT_EQ(std::get<double>(store.at("contrast_contrast").value), 1.25);
}

// What a file holds is read as its parameter's kind: numbers clamped to the range, 0.0000004
// stored as 0.000000 coming back as 0, names with "_preset" never set.
TEST(ModulePreset, AppliesClampedValuesAndSkipsPresetNames)
{
    FakeParamStore store(contrastLikeParams());
    store.at("contrast_preset").inPreset = true; // even a table that flagged it is not set from a file
    ModulePreset preset("contrast");
    preset.captureParams(store);
    // The file has a leading space in " 9.5", a negative step count, upper-case FALSE and a path
    // for the preset name. Flare is absent, so its captured text is what gets applied.
    const std::string file = "<SerializableClass Type=\"contrast\" Version=\"1\">"
                             "<Member Name=\"contrast_contrast\"> 9.5</Member>"
                             "<Member Name=\"contrast_steps\">-4</Member>"
                             "<Member Name=\"contrast_curve\">2</Member>"
                             "<Member Name=\"contrast_space\">acescc</Member>"
                             "<Member Name=\"contrast_enabled\">FALSE</Member>"
                             "<Member Name=\"contrast_preset\">/evil.xml</Member>"
                             "</SerializableClass>";
    ASSERT_TRUE(xmls::Serializable::readXml(file, preset));
    preset.applyToParams(store);
    // 9.5 is above the range's maximum of 2.5.
    EXPECT_EQ(std::get<double>(store.at("contrast_contrast").value), 2.5);
    EXPECT_EQ(std::get<double>(store.at("contrast_flare").value), 0.0);
    // -4 is clamped to the range's minimum of 0. Choices get no such clamping, as the refusal
    // cases below show.
    EXPECT_EQ(std::get<std::int32_t>(store.at("contrast_steps").value), 0);
    EXPECT_EQ(std::get<std::int32_t>(store.at("contrast_curve").value), 2);
    EXPECT_EQ(std::get<std::string>(store.at("contrast_space").value), "acescc");
    EXPECT_FALSE(std::get<bool>(store.at("contrast_enabled").value));
    // The path in the file is ignored; the choice keeps its store value.
    EXPECT_EQ(std::get<std::string>(store.at("contrast_preset").value), "custom");
}

// One value that cannot be read refuses the whole section before anything is set.
TEST(ModulePreset, RefusesUnreadableValuesWithoutSettingAny)
{
    // Each case gives a member, its text and the exact PresetError message. "1e60" overflows a
    // float, "inf" and "-nan" parse but are not finite, and 3 and -1 lie outside the three
    // options.
    const struct {
        const char* name;
        const char* text;
        const char* error;
    } cases[] = {
        {"contrast_contrast", "abc", "invalid stof argument"},
        {"contrast_contrast", "1e60", "stof argument out of range"},
        {"contrast_contrast", "1e999", "stof argument out of range"},
        {"contrast_contrast", "inf", "not a finite number"},
        {"contrast_contrast", "-nan", "not a finite number"},
        {"contrast_curve", "3", "option 3 does not exist (3 options)"},
        {"contrast_curve", "-1", "option -1 does not exist (3 options)"},
        {"contrast_space", "rec709", "\"rec709\" is not one of its options"},
    };
    for (const auto& c : cases) {
        // A fresh store per case makes the write count start at zero.
        FakeParamStore store(contrastLikeParams());
        ModulePreset preset("contrast");
        preset.captureParams(store);
        // The bad value comes last, so an apply that set values as it went would show.
        const std::string file = std::string("<SerializableClass><Member Name=\"contrast_enabled\">false</Member>"
                                             "<Member Name=\"") +
                                 c.name + "\">" + c.text + "</Member></SerializableClass>";
        ASSERT_TRUE(xmls::Serializable::readXml(file, preset));
        try {
            preset.applyToParams(store);
            ADD_FAILURE() << c.name << "=" << c.text << " was accepted";
        } catch (const PresetError& error) {
            EXPECT_STREQ(error.what(), c.error) << c.text;
            // subject() names the member that failed, not the first one in the file.
            EXPECT_EQ(error.subject(), c.name);
        }
        // Zero writes proves the valid contrast_enabled, read earlier, was not set either.
        EXPECT_EQ(store.writes(), 0) << c.text;
    }
}

TEST(PluginPreset, HeaderThenOneClassPerModuleSection)
{
    FakeParamStore store(contrastLikeParams());
    ModulePreset contrast("contrast");
    contrast.captureParams(store);
    ModulePreset global("global");
    // The store here is a temporary, so the section must keep its captured text after the store is
    // gone.
    global.captureParams(FakeParamStore({{"global_enabled", 2, true}}));
    {
        PluginPreset preset;
        preset.setHeader("Ondrelle", 1, 5, 2, "host", "linux", 0);
        // Sections are written in the order they are added: global before contrast.
        preset.addModulePreset(global);
        preset.addModulePreset(contrast);
        const std::string xml = preset.writeXml();
        // rfind with position 0 is a prefix test. It stops at the creation-date member because
        // that text varies.
        EXPECT_EQ(xml.rfind("<SerializableClass Type=\"Serializable\" Version=\"1\">\n"
                            "    <Member Name=\"pluginName\">Ondrelle</Member>\n"
                            "    <Member Name=\"pluginVersionMajor\">1</Member>\n"
                            "    <Member Name=\"pluginVersionMinor\">5</Member>\n"
                            "    <Member Name=\"pluginVersionPatch\">2</Member>\n"
                            "    <Member Name=\"hostNameOnExport\">host</Member>\n"
                            "    <Member Name=\"OSTypeOnExport\">linux</Member>\n"
                            "    <Member Name=\"colorEngineVersion\">0</Member>\n"
                            "    <Member Name=\"dateAndTimeOfCreation\">",
                            0),
                  0u)
            << xml;
        EXPECT_NE(xml.find("    <Class Name=\"global\" Type=\"global\" Version=\"1\">\n"
                           "        <Member Name=\"global_enabled\">true</Member>\n"
                           "    </Class>\n"
                           "    <Class Name=\"contrast\" Type=\"contrast\" Version=\"1\">\n"),
                  std::string::npos)
            << xml;
        // modulePreset returns the very object that was added, not a copy.
        EXPECT_EQ(preset.modulePreset("contrast"), &contrast);
    }
    // The plug-in preset only referred to its sections: they outlive it.
    EXPECT_EQ(*contrast.textOf("contrast_steps"), "3");
}

// A file that lacks a module's section leaves that section as captured.
TEST(PluginPreset, MissingSectionKeepsCapturedValues)
{
    FakeParamStore store(contrastLikeParams());
    ModulePreset contrast("contrast");
    contrast.captureParams(store);
    PluginPreset preset;
    preset.addModulePreset(contrast);
    // The file's only section is named effects. Its contrast_steps member must not reach the
    // contrast section.
    ASSERT_TRUE(xmls::Serializable::readXml("<SerializableClass><Member Name=\"pluginName\">Ondrelle</Member>"
                                            "<Class Name=\"effects\"><Member Name=\"contrast_steps\">9</Member></Class>"
                                            "</SerializableClass>",
                                            preset));
    EXPECT_EQ(preset.pluginName(), "Ondrelle");
    // A header member missing from the file reads as "-1".
    EXPECT_EQ(preset.pluginVersionMinor(), "-1");
    contrast.applyToParams(store);
    // The captured 3 is applied, not the 9 from the file's other section.
    EXPECT_EQ(std::get<std::int32_t>(store.at("contrast_steps").value), 3);
}
