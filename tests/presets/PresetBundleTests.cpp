// The preset library, the preset parameters and every preset action through the real bundle
// in our host.
#include "BundleRender.h"
#include "BundleTestSupport.h"
#include "PresetTestFiles.h"

#include <gmock/gmock.h>

#include <cstdlib>

using namespace plugintest;
using presettest::PresetFileContents;
using presettest::presetText;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr const char* kId = "vexa.ondrelle.1.5";

// A contrast section that differs from the defaults, with an effects section beside it.
PresetFileContents lookContents()
{
    PresetFileContents contents;
    contents.sections = {{"global", {{"global_enabled", "true"}}},
                     {"contrast", {{"contrast_contrast", "1.600000"}, {"contrast_exposure", "0.500000"}}},
                     {"effects", {{"effects_enabled", "true"}, {"effects_bleachBypass", "0.400000"}}}};
    return contents;
}

class PresetBundle : public BundleTest {
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        ::unsetenv("ONDRELLE_DIALOG_SCRIPT");
        // The dialogs' machine-wide lock lives here: tests running beside these take no turn.
        ::setenv("XDG_RUNTIME_DIR", dataHome_.c_str(), 1);
        fs::create_directories(userPresets());
    }
    void TearDown() override
    {
        ::unsetenv("ONDRELLE_DIALOG_SCRIPT");
        BundleTest::TearDown();
    }

    fs::path userPresets() const { return userFolder() / "presets"; }

    std::string writePreset(const fs::path& path, const PresetFileContents& contents)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << presetText(contents);
        return path.string();
    }

    // A copy of the built bundle whose built-in folders a test may add to.
    std::string copyBundle()
    {
        const fs::path copy = dataHome_ / "vexa.ondrelle.1.5.ofx.bundle";
        fs::copy(PLUGIN_BUNDLE, copy, fs::copy_options::recursive);
        return copy.string();
    }

    ofxhost::Instance& make(ofxhost::HostOptions options = {}, const std::string& bundle = PLUGIN_BUNDLE,
                            const std::vector<std::pair<std::string, ofxhost::ParamValue>>& restored = {})
    {
        OfxStatus status = kOfxStatOK;
        instance_ = open(bundle.c_str(), kId, std::move(options)).createInstance(kFilter, restored, &status);
        if (!instance_)
            throw std::runtime_error("instance not created, status " + std::to_string(status));
        return *instance_;
    }

    std::string text(const std::string& name) const { return instance_->value(name).text; }
    double number(const std::string& name) const { return instance_->value(name).at(); }
    std::vector<std::string> labels(const std::string& name) const { return instance_->param(name).options; }
    std::vector<std::string> keys(const std::string& name) const { return instance_->param(name).enums; }

    OfxStatus choose(const std::string& name, const std::string& key)
    {
        return instance_->setValue(name, ofxhost::ParamValue::textOf(key));
    }

    // Presses a load or export button with the file dialog answering `path`. The dialogs keep
    // their place in a script for the whole process, so every press reads a script of its own.
    OfxStatus pressWithFile(const std::string& button, const std::string& path)
    {
        const fs::path script = dataHome_ / ("dialogs-" + std::to_string(++presses_) + ".txt");
        std::ofstream(script) << "file " << path << "\nok\n";
        ::setenv("ONDRELLE_DIALOG_SCRIPT", script.c_str(), 1);
        const OfxStatus status = instance_->pressButton(button);
        ::unsetenv("ONDRELLE_DIALOG_SCRIPT");
        return status;
    }

    std::string persistent() const
    {
        const auto message = instance_->persistentMessage();
        return message ? message->text : std::string();
    }

private:
    int presses_ = 0;
};

std::vector<std::string> tail(std::vector<std::string> all, std::size_t from)
{
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

} // namespace

TEST_F(PresetBundle, PresetPageLayoutForBothKindsOfHost)
{
    for (const bool filmLight : {false, true}) {
        ofxhost::HostOptions options;
        options.filmLight = filmLight;
        ofxhost::Plugin& plugin = open(PLUGIN_BUNDLE, kId, options);
        ASSERT_EQ(plugin.describeInContext(kFilter), kOfxStatOK);
        const auto params = plugin.params(kFilter);
        const auto names = paramNames(params);
        const auto at = [&](const std::string& name) {
            return std::find(names.begin(), names.end(), name) - names.begin();
        };
        EXPECT_LT(at("preset_drt_target"), at("preset_global"));
        EXPECT_LT(at("preset_global"), at("last_preset_global"));
        EXPECT_LT(at("recall_preset_global"), at("global_preset_load_external"));
        EXPECT_LT(at("global_preset_load_external"), at("preset_save"));
        // FilmLight hosts show the folder buttons above the per-module list, others below.
        EXPECT_EQ(at("preset_open_user_folder") < at("group_childPresets"), filmLight);
        EXPECT_EQ(at("preset_refresh_user_presets") < at("group_childPresets"), filmLight);
        EXPECT_EQ(findParam(params, "last_contrast_preset").parent, "group_childPresets");
        EXPECT_EQ(findParam(params, "group_childPresets").parent, "group_globalPresets");
        EXPECT_EQ(findParam(params, "preset_drt_target").options,
                  (std::vector<std::string>{"ACES 1.3", "ACES 2.0", "DaVinci RCM"}));
        EXPECT_EQ(findParam(params, "preset_global").label, "look preset");
        closeBundle();
    }
}

// Built-ins of the chosen flavour, then user presets; a flavour switch refills every preset
// choice and sets it to "custom"; files that do not belong are skipped with their log lines.
TEST_F(PresetBundle, LibraryListsScansAndSwitchesFlavour)
{
    const std::string bundle = copyBundle();
    const fs::path aces20 = fs::path(bundle) / "Contents/Resources/presets/aces20";
    PresetFileContents other = lookContents();
    other.drtTarget = "aces13";
    writePreset(aces20 / "zz other flavour.xml", other);
    other.drtTarget = "aces99";
    writePreset(aces20 / "zz bad tag.xml", other);
    other.drtTarget = "aces20";
    other.minor = "4";
    writePreset(aces20 / "zz old.xml", other);
    writePreset(userPresets() / "My Look.xml", lookContents());
    writePreset(userPresets() / "a.xml.xml", lookContents());
    PresetFileContents older = lookContents();
    older.minor = "4";
    writePreset(userPresets() / "older.xml", older);
    std::ofstream(userPresets() / "broken.xml") << "<SerializableClass>";

    make({}, bundle);
    const auto globalLabels = labels("preset_global");
    ASSERT_GE(globalLabels.size(), 3u);
    EXPECT_EQ(globalLabels.front(), "-- custom --");
    EXPECT_THAT(tail(globalLabels, globalLabels.size() - 2),
                ::testing::ElementsAre("[USER] My Look", "[USER] a.xml.xml"));
    EXPECT_THAT(globalLabels, Not(::testing::Contains(HasSubstr("zz"))));
    EXPECT_GE(globalLabels.size(), 2u + 8u) << "the built-in looks of ACES 2.0";
    EXPECT_EQ(labels("contrast_preset"), globalLabels);

    const std::string log = userLog();
    EXPECT_THAT(log, HasSubstr("Preset [VEXA] zz bad tag: invalid DRT tag, it was loaded without DRT tag."));
    EXPECT_THAT(log, HasSubstr("Built-in Preset '[VEXA] zz old' is incompatible (supports version 1.4). It was not "
                               "added to the Preset Library. Please contact support."));
    EXPECT_THAT(log, HasSubstr("User Preset '[USER] older' is incompatible (supports version 1.4). It was not added "
                               "to the Preset Library. Please convert using Vexa Preset Converter."));
    EXPECT_THAT(log, HasSubstr("Error creating PresetWrapper for path: " + (userPresets() / "broken.xml").string() +
                               "\nCould not load XML file, this path was skipped."));
    EXPECT_THAT(log, Not(HasSubstr("zz other flavour")));

    ASSERT_EQ(choose("contrast_preset", keys("contrast_preset")[1]), kOfxStatOK);
    ASSERT_EQ(choose("preset_drt_target", "rcm"), kOfxStatOK);
    for (const char* choice : {"preset_global", "contrast_preset", "dominantColors_preset", "tf3D_preset", "effects_preset"}) {
        const auto k = keys(choice);
        EXPECT_EQ(text(choice), "custom") << choice;
        EXPECT_THAT(k, ::testing::Contains(HasSubstr("/presets/rcm/"))) << choice;
        EXPECT_THAT(k, Not(::testing::Contains(HasSubstr("/presets/aces20/")))) << choice;
        EXPECT_EQ(labels(choice).back(), "[USER] a.xml.xml") << choice;
    }
}

// A global load sets every section and the bookkeeping; a user edit then marks the module's
// preset as modified once; a module load touches that module only.
TEST_F(PresetBundle, LoadsRecordsAndMarksModifiedLooks)
{
    const std::string path = writePreset(userPresets() / "My Look.xml", lookContents());
    make();
    ASSERT_EQ(choose("preset_global", path), kOfxStatOK);
    EXPECT_DOUBLE_EQ(number("contrast_contrast"), 1.6);
    EXPECT_DOUBLE_EQ(number("effects_bleachBypass"), 0.4);
    EXPECT_EQ(text("contrast_preset"), path);
    EXPECT_EQ(text("last_contrast_preset"), "[USER] My Look");
    EXPECT_EQ(text("recall_preset_global"), path);
    EXPECT_EQ(text("last_preset_global"), path);

    set("contrast_contrast", 1.2);
    EXPECT_EQ(text("contrast_preset"), "custom");
    EXPECT_EQ(text("preset_global"), "custom");
    EXPECT_EQ(text("last_contrast_preset"), "[USER] My Look (*)");
    set("contrast_exposure", 0.1);
    EXPECT_EQ(text("last_contrast_preset"), "[USER] My Look (*)");
    EXPECT_EQ(text("last_effects_preset"), "[USER] My Look");
    EXPECT_EQ(text("recall_contrast_preset"), path);

    set("effects_bleachBypass", 0.0);
    ASSERT_EQ(choose("contrast_preset", path), kOfxStatOK);
    EXPECT_DOUBLE_EQ(number("contrast_contrast"), 1.6);
    EXPECT_DOUBLE_EQ(number("effects_bleachBypass"), 0.0);
    EXPECT_EQ(text("last_contrast_preset"), "[USER] My Look");
}

// Older minor versions load (with the converter message for a user's pick), newer minor,
// other major and foreign files are refused with their messages and change nothing. On a host
// without a user the messages are logged and the refusal stays on the node; an interactive
// host is shown them instead.
TEST_F(PresetBundle, VersionChecksAndTheirMessages)
{
    const struct {
        const char* name;
        std::string pluginName, major, minor;
        bool loads;
        std::string message;
    } cases[] = {
        {"same", "Ondrelle", "1", "5", true, ""},
        {"older", "Ondrelle", "1", "4", true,
         "Ondrelle - Preset Version Mismatch Detected: This preset was created in Ondrelle v1.4. Your current plugin "
         "version is v1.5."},
        {"newer", "Ondrelle", "1", "6", false,
         "Ondrelle - Preset not loaded: This preset cannot be loaded.\n\nThe preset was created with Ondrelle 1.6, a "
         "more recent version than the current plugin instance (v. 1.5)."},
        {"major", "Ondrelle", "2", "0", false,
         "Ondrelle - Preset not loaded: This preset was created with a different version of Ondrelle. It cannot be "
         "loaded."},
        {"foreign", "Lumiere", "1", "5", false,
         "Ondrelle - Preset not loaded: This file is not a valid preset file.\n\nPlease contact the support if you need "
         "assistance."},
    };
    for (const bool interactive : {false, true}) {
        for (const auto& c : cases) {
            PresetFileContents contents = lookContents();
            contents.pluginName = c.pluginName;
            contents.major = c.major;
            contents.minor = c.minor;
            const std::string path = writePreset(dataHome_ / "external" / (std::string(c.name) + ".xml"), contents);
            ofxhost::HostOptions options;
            options.interactive = interactive;
            make(options);
            EXPECT_EQ(pressWithFile("global_preset_load_external", path), kOfxStatOK) << c.name;
            EXPECT_DOUBLE_EQ(number("contrast_contrast"), c.loads ? 1.6 : 1.0) << c.name;
            EXPECT_EQ(text("preset_global"), "custom") << c.name;
            EXPECT_EQ(text("last_contrast_preset"), c.loads ? "[EXT] " + std::string(c.name) : "-- none --") << c.name;
            if (!c.message.empty() && !interactive) {
                EXPECT_THAT(userLog(), HasSubstr(c.message)) << c.name;
            }
            EXPECT_EQ(persistent().empty(), c.loads || interactive) << c.name;
            if (!c.loads && !interactive) {
                EXPECT_THAT(c.message, HasSubstr(persistent())) << c.name;
            }
            closeBundle();
        }
    }
}

// A file with one value that cannot be read changes nothing, puts the choice back, ends the
// action with an error, and leaves the plug-in taking the next edit as the user's.
TEST_F(PresetBundle, UnreadableValueChangesNothing)
{
    const std::string good = writePreset(userPresets() / "good.xml", lookContents());
    PresetFileContents bad = lookContents();
    bad.sections.push_back({"tf3D", {{"tf3D_globalBlend", "1.5abc"}, {"tf3D_enabled", "false"}}});
    bad.sections[1].second.push_back({"contrast_flare", "not a number"});
    const std::string badPath = writePreset(dataHome_ / "bad.xml", bad);
    make();
    ASSERT_EQ(choose("preset_global", good), kOfxStatOK);
    set("contrast_contrast", 1.1);
    ASSERT_EQ(choose("contrast_preset", good), kOfxStatOK);

    EXPECT_NE(pressWithFile("global_preset_load_external", badPath), kOfxStatOK);
    EXPECT_DOUBLE_EQ(number("contrast_contrast"), 1.6);
    EXPECT_DOUBLE_EQ(number("effects_bleachBypass"), 0.4);
    // The global choice goes back to the last global load that succeeded.
    EXPECT_EQ(text("preset_global"), good);
    EXPECT_EQ(text("contrast_preset"), good);
    EXPECT_THAT(persistent(), HasSubstr("contrast_flare: invalid stof argument"));

    set("contrast_contrast", 1.3);
    EXPECT_EQ(text("contrast_preset"), "custom");
    EXPECT_EQ(text("last_contrast_preset"), "[USER] good (*)");
}

// Only the exact preset names start a load: a host putting back "last_preset_global" (an undo)
// loads nothing, and a choice value naming a device is refused.
TEST_F(PresetBundle, OnlyExactNamesAndReadableFilesLoad)
{
    const std::string path = writePreset(userPresets() / "My Look.xml", lookContents());
    make();
    ASSERT_EQ(instance_->setValue("last_preset_global", ofxhost::ParamValue::textOf(path)), kOfxStatOK);
    ASSERT_EQ(instance_->setValue("recall_contrast_preset", ofxhost::ParamValue::textOf(path)), kOfxStatOK);
    EXPECT_DOUBLE_EQ(number("contrast_contrast"), 1.0);
    closeBundle();

    make({}, PLUGIN_BUNDLE, {{"preset_global", ofxhost::ParamValue::textOf("/dev/zero")}});
    EXPECT_DOUBLE_EQ(number("contrast_contrast"), 1.0);
    EXPECT_EQ(text("preset_global"), "custom");
    EXPECT_THAT(userLog(), HasSubstr("Skipped creating this wrapper because of an error: Could not load XML file"));
}

// A host restoring a project sets the look preset choice before the instance exists: the
// instance renders that preset's look.
TEST_F(PresetBundle, PresetChoiceSetAtCreationRendersItsLook)
{
    const std::string path = writePreset(userPresets() / "My Look.xml", lookContents());
    const std::vector<float4> row = {make_float4(0.2f, 0.3f, 0.4f, 1.0f), make_float4(0.6f, 0.5f, 0.3f, 1.0f),
                                     make_float4(0.9f, 0.1f, 0.5f, 1.0f)};
    make();
    const auto plain = renderRow(*instance_, row);
    ASSERT_EQ(choose("preset_global", path), kOfxStatOK);
    const auto chosen = renderRow(*instance_, row);
    closeBundle();

    make({}, PLUGIN_BUNDLE, {{"preset_global", ofxhost::ParamValue::textOf(path)}});
    EXPECT_DOUBLE_EQ(number("contrast_contrast"), 1.6);
    const auto restored = renderRow(*instance_, row);
    for (std::size_t i = 0; i < row.size(); ++i) {
        EXPECT_EQ(restored[i].x, chosen[i].x);
        EXPECT_EQ(restored[i].z, chosen[i].z);
        EXPECT_NE(restored[i].x, plain[i].x);
    }
    EXPECT_THAT(userLog(), Not(HasSubstr("Version Mismatch")));
}

// An export holds every look value (never a "_preset" parameter) and loads back; a folder that
// cannot be written gives a message and no file; cancelled dialogs change nothing.
TEST_F(PresetBundle, ExportWritesTheLookWholeOrNotAtAll)
{
    make();
    set("contrast_contrast", 1.45);
    set("effects_enabled", 1);
    const fs::path target = dataHome_ / "exported.xml";
    ASSERT_EQ(pressWithFile("preset_save", target.string()), kOfxStatOK);
    const std::string exported = readFile(target);
    EXPECT_THAT(exported, HasSubstr("    <Member Name=\"pluginName\">Ondrelle</Member>\n"));
    EXPECT_THAT(exported, HasSubstr("        <Member Name=\"contrast_contrast\">1.450000</Member>\n"));
    EXPECT_THAT(exported, HasSubstr("    <Class Name=\"global\" Type=\"global\" Version=\"1\">\n"));
    EXPECT_THAT(exported, Not(HasSubstr("_preset")));
    EXPECT_THAT(exported, Not(HasSubstr("colorManagement_")));

    const fs::path unwritable = dataHome_ / "not-a-folder";
    std::ofstream(unwritable) << "x";
    EXPECT_EQ(pressWithFile("preset_save", (unwritable / "look.xml").string()), kOfxStatOK);
    EXPECT_FALSE(fs::exists(unwritable / "look.xml"));
    EXPECT_THAT(userLog(), HasSubstr("The look preset could not be written to:\n" + (unwritable / "look.xml").string()));

    // No dialog script and no display: every file choice is cancelled.
    ASSERT_EQ(instance_->pressButton("preset_save"), kOfxStatOK);
    ASSERT_EQ(instance_->pressButton("global_preset_load_external"), kOfxStatOK);
    ASSERT_EQ(instance_->pressButton("contrast_preset_load_external"), kOfxStatOK);
    EXPECT_DOUBLE_EQ(number("contrast_contrast"), 1.45);
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(dataHome_))
        if (entry.path().extension() == ".xml")
            written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"exported.xml"});
    closeBundle();

    make();
    ASSERT_EQ(pressWithFile("global_preset_load_external", target.string()), kOfxStatOK);
    EXPECT_DOUBLE_EQ(number("contrast_contrast"), 1.45);
    EXPECT_DOUBLE_EQ(number("effects_enabled"), 1.0);
    EXPECT_EQ(text("last_contrast_preset"), "[EXT] exported");

    // The external file is offered by every choice filled later, until the user list is
    // refreshed.
    EXPECT_THAT(labels("preset_global"), Not(::testing::Contains("[EXT] exported")));
    ASSERT_EQ(choose("preset_drt_target", "aces13"), kOfxStatOK);
    EXPECT_THAT(labels("preset_global"), ::testing::Contains("[EXT] exported"));
    EXPECT_THAT(labels("tf3D_preset"), ::testing::Contains("[EXT] exported"));
    ASSERT_EQ(instance_->pressButton("preset_refresh_user_presets"), kOfxStatOK);
    EXPECT_THAT(labels("preset_global"), Not(::testing::Contains("[EXT] exported")));
}
