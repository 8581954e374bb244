// The plug-in bundle as a host meets it: load and unload, describe, the global switches, the
// GPU memory questions and the render action's checks.
#include "BundleTestSupport.h"

#include "Log/LogFileNames.h"
#include "Log/UserLogIdentity.h"

#include <ofxColour.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <dlfcn.h>

namespace plugintest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ofxhost::ParamValue;

// Identifier of the only plug-in in the bundle; the record test below also checks it through the
// raw entry point.
constexpr const char* kPluginId = "vexa.ondrelle.1.5";

class PluginBundleTest : public BundleTest {
protected:
    // Both helpers fix the bundle and identifier, so each test passes only host options;
    // openPlugin yields the plug-in, createPlugin goes on to an instance.
    ofxhost::Plugin& openPlugin(ofxhost::HostOptions options = {}) { return open(PLUGIN_BUNDLE, kPluginId, std::move(options)); }
    ofxhost::Instance& createPlugin(ofxhost::HostOptions options = {}) { return create(PLUGIN_BUNDLE, kPluginId, std::move(options)); }
};

TEST_F(PluginBundleTest, LoadPreparesTheUserFolderAndLogUnloadClosesIt)
{
    // Base name of the user log for the test host; files with this name plus a stamp are its
    // archives.
    const std::string base = "Vexa_Ondrelle15_org.ondrelle.host";
    fs::create_directories(logFolder());
    // Eleven archives stamped 260110 to 260120 at 120000, one more than load keeps.
    for (int i = 0; i < 11; ++i)
        std::ofstream(logFolder() / (base + "_2601" + std::to_string(10 + i) + "-120000.log")) << "old\n";
    // Shares the base name but carries no stamp, so pruning must leave it alone.
    std::ofstream(logFolder() / (base + "_notes.log")) << "mine\n";

    // Loading alone, before any describe, must make the user folders and start the log.
    ASSERT_EQ(openPlugin().load(), kOfxStatOK);
    for (const char* folder : {"presets", "log", "config"})
        EXPECT_TRUE(fs::is_directory(userFolder() / folder)) << folder;
    const std::string log = userLog(base);
    // The log opens with a rule of 66 '=' characters, then a newline, two tabs and the start
    // banner.
    EXPECT_EQ(log.rfind(std::string(66, '=') + "\n\t\tOndrelle - Logging started", 0), 0u) << log;
    EXPECT_THAT(log, HasSubstr("> Plugin Version\t\t: 1.5.2"));
    EXPECT_THAT(log, HasSubstr("[info] Logging start\n"));

    int archives = 0;
    for (const auto& entry : fs::directory_iterator(logFolder()))
        if (Vexa::archivedLogStamp(entry.path().filename().string(), base))
            ++archives;
    // Eleven archives are pruned to ten, so exactly the one with the oldest stamp goes.
    EXPECT_EQ(archives, 10);
    EXPECT_TRUE(fs::exists(logFolder() / (base + "_notes.log")));
    EXPECT_FALSE(fs::exists(logFolder() / (base + "_260110-120000.log"))); // the oldest went

    // Unloading the bundle writes the closing line last.
    closeBundle();
    EXPECT_THAT(userLog(base), ::testing::EndsWith("[info] Turning off the lights.\n"));
}

TEST_F(PluginBundleTest, DescribesIdentityClipsAndParametersInOrderForBothContexts)
{
    ofxhost::Plugin& plugin = openPlugin();
    // The version numbers are read before describe is called.
    EXPECT_EQ(plugin.versionMajor(), 1u);
    EXPECT_EQ(plugin.versionMinor(), 5u);
    ASSERT_EQ(plugin.describe(), kOfxStatOK);
    const ofxhost::Properties d = plugin.descriptor();
    EXPECT_EQ(d.getString(kOfxPropLabel), "Ondrelle 1.5.2");
    EXPECT_EQ(d.getString(kOfxPropLongLabel), "Ondrelle 1.5.2");
    EXPECT_EQ(d.getString(kOfxImageEffectPluginPropGrouping), "Vexa");
    EXPECT_EQ(d.getString(kOfxPropPluginDescription), "Ondrelle, an OpenFX look authoring plugin");
    // Filter is listed before general, and float is the only pixel depth.
    EXPECT_THAT(d.getStrings(kOfxImageEffectPropSupportedContexts), ElementsAre(kFilter, kGeneral));
    EXPECT_THAT(d.getStrings(kOfxImageEffectPropSupportedPixelDepths), ElementsAre(kOfxBitDepthFloat));
    EXPECT_EQ(d.getInt(kOfxImageEffectPropSupportsTiles), 0);
    // This property is compared as the string "true".
    EXPECT_EQ(d.getString(kOfxImageEffectPropNoSpatialAwareness), "true");
#if defined(ONDRELLE_GPU_STANDIN)
    // Never handed device memory: the stand-in renders in host memory.
    EXPECT_EQ(d.getString(kOfxImageEffectPropCudaRenderSupported), "false");
#endif

    // Plug-in-level parameters and the module groups in their places; the modules' own
    // parameters are checked with each module.
    const std::vector<std::string> expected{
        "page_globalPresets",      "group_globalPresets",       "preset_drt_target",
        "preset_global",           "last_preset_global",        "recall_preset_global",
        "global_preset_load_external", "preset_save",           "group_childPresets",
        "preset_open_user_folder", "preset_refresh_user_presets",
        "group_hiddenRenderContext", "render_isHostLutExport",
        "render_isInternalLutExport", "render_isThumbnail",      "render_isUIProcess",
        "render_isMinimalVRAM",    "colorManagementParamsGPD",  "group_gui_module",
        "group_transfos",
        "global_enabled",          "global_group_1D_enabled",   "global_group_3D_enabled",
        "group_contrast_module",   "group_dominantColors_module",
        "group_tf3D_module",       "VtxSummits_Page",           "tf3DParamsGroupr",
        "tf3DParamsGroupy",        "tf3DParamsGroupg",          "tf3DParamsGroupc",
        "tf3DParamsGroupb",        "tf3DParamsGroupm",          "advSettingsPage",
        "tf3DAdvancedGPD",         "satROSettingsModule",       "bleachSettingsModule",
        "tf3DParamsGroup_enhance", "enhanceGreensParamsGPD",    "enhanceSkinsParamsGPD",
        "enhanceLipsParamsGPD",    "group_effects_module",      "bleachBypassParamsGPD",
        "group_lutExport_module",  "show_user_log"};
    // Drops every parameter that belongs to a module: names starting with "<key>_", and the page_,
    // last_ and recall_ names built from a key. "contrast_contrast" goes, while
    // "group_contrast_module" stays because it starts with "group_".
    const auto isModuleMember = [](const std::string& name) {
        for (const char* key : {"colorManagement", "gui", "contrast", "dominantColors", "tf3D", "effects", "lutExport"}) {
            const std::string k = key;
            if (name.rfind(k + "_", 0) == 0 || name == "page_" + k + "_module" || name == "last_" + k + "_preset" ||
                name == "recall_" + k + "_preset")
                return true;
        }
        return false;
    };
    // Both contexts must give the same plug-in-level list, in the same order.
    for (const std::string& context : {kFilter, kGeneral}) {
        ASSERT_EQ(plugin.describeInContext(context), kOfxStatOK) << context;
        const auto params = plugin.params(context);
        std::vector<std::string> names = paramNames(params);
        std::erase_if(names, isModuleMember);
        EXPECT_EQ(names, expected) << context;
        const auto clips = plugin.clips(context);
        // Exactly two clips, the source before the output, both RGBA only.
        ASSERT_EQ(clips.size(), 2u);
        EXPECT_EQ(clips[0].name, "Source");
        EXPECT_THAT(clips[0].supportedComponents, ElementsAre(kOfxImageComponentRGBA));
        EXPECT_EQ(clips[1].name, "Output");
        EXPECT_THAT(clips[1].supportedComponents, ElementsAre(kOfxImageComponentRGBA));

        const auto& global = findParam(params, "global_enabled");
        // A host without the filmLight option keeps the emoji in the label.
        EXPECT_EQ(global.label, "💡 enables/disables all");
        EXPECT_EQ(global.parent, "group_transfos");
        // The default is 1.0, so the look is on when an instance is created.
        EXPECT_EQ(global.defaultValue.at(), 1.0);
        EXPECT_TRUE(findParam(params, "group_hiddenRenderContext").secret);
        EXPECT_TRUE(findParam(params, "render_isMinimalVRAM").secret);
        EXPECT_EQ(findParam(params, "show_user_log").label, "Open User Log Folder");
    }
    // The bundle path is logged with a trailing slash.
    EXPECT_THAT(userLog(), HasSubstr("[info] Bundle path: " + fs::path(PLUGIN_BUNDLE).string() + "/\n"));
}

TEST_F(PluginBundleTest, PluginRecordIsStableAndAWrongIndexIsReportedInTheSupportLog)
{
    ASSERT_EQ(openPlugin().describe(), kOfxStatOK);
    // RTLD_NOLOAD returns a handle only for a library that openPlugin has already loaded; the
    // dlclose below drops the reference this adds.
    void* library = ::dlopen(bundle_->binaryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    using GetPlugin = OfxPlugin* (*)(int);
    using GetCount = int (*)();
    auto getPlugin = reinterpret_cast<GetPlugin>(::dlsym(library, "OfxGetPlugin"));
    auto getCount = reinterpret_cast<GetCount>(::dlsym(library, "OfxGetNumberOfPlugins"));
    ASSERT_TRUE(getPlugin && getCount);
    // Asked twice, so a count that changed between calls would fail.
    EXPECT_EQ(getCount(), 1);
    EXPECT_EQ(getCount(), 1);
    OfxPlugin* first = getPlugin(0);
    ASSERT_NE(first, nullptr);
    // A second call returns the same record, not a new one.
    EXPECT_EQ(getPlugin(0), first);
    EXPECT_STREQ(first->pluginIdentifier, kPluginId);
    // Index 1 is past the only plug-in: null comes back, and the support trace names the index the
    // host should have used.
    EXPECT_EQ(getPlugin(1), nullptr);
    ::dlclose(library);
    EXPECT_THAT(readFile(logFolder() / "OFX_ondrelle_log.log"),
                HasSubstr("Host attempted to get plugin 1, when there is only 1 plugin(s), so it should have asked for 0."));
}

TEST_F(PluginBundleTest, FilmLightHostGetsAsciiLabelsNoAnimationAndAMemoryAnswer)
{
    ofxhost::HostOptions options;
    options.filmLight = true;
    // The process role becomes part of the user log name checked at the end.
    options.filmLightProcessRole = "ws";
    ofxhost::Instance& instance = createPlugin(options);
    const auto params = instance.params();
    // Labels pass through the ASCII filter, so the emoji is gone and its trailing space remains.
    EXPECT_EQ(findParam(params, "global_enabled").label, " enables/disables all");
    // FilmLight hosts list the three global switches after the look modules, in their order.
    const std::vector<std::string> names = paramNames(params);
    // Returns the parameter's position; a missing name records a failure and yields names.size(),
    // so the comparisons below stay defined.
    const auto at = [&](const std::string& name) {
        const auto found = std::find(names.begin(), names.end(), name);
        EXPECT_NE(found, names.end()) << name;
        return found - names.begin();
    };
    // Every look module group, and the effects switch, must come before the global switch.
    for (const char* module : {"group_contrast_module", "group_dominantColors_module", "group_tf3D_module",
                               "group_effects_module", "effects_enabled"})
        EXPECT_LT(at(module), at("global_enabled")) << module;
    // The three global switches sit next to each other, in this order.
    EXPECT_EQ(at("global_group_1D_enabled"), at("global_enabled") + 1);
    EXPECT_EQ(at("global_group_3D_enabled"), at("global_enabled") + 2);
    EXPECT_LT(at("global_group_3D_enabled"), at("show_user_log"));
    for (const auto& p : params)
        EXPECT_FALSE(p.animates) << p.name;
    // Bytes are read as unsigned char, so a byte of 128 or more compares as such rather than as a
    // negative value.
    for (const auto& p : params)
        for (const unsigned char c : p.label + p.hint)
            EXPECT_LT(c, 128) << p.name;

    double required = 0.0;
    double wished = 0.0;
    // The estimate matches the one for a host without the filmLight option in
    // MemoryEstimateForAWindow.
    ASSERT_EQ(instance.getVRAMRequirements(0.0, {1.0, 1.0}, {0, 0, 1920, 1080}, required, wished), kOfxStatOK);
    EXPECT_DOUBLE_EQ(required, 219533300.0);
    EXPECT_DOUBLE_EQ(wished, 219533300.0);
    // The allowance reaches the device's clearance: 4e9 bytes are 3814.7 MB, a new maximum of
    // 3814 MB logged once however often the device renders (it is no whole number of MB).
    ofxhost::Image source = ofxhost::Image::rgba(4, 4);
    ofxhost::Image output = ofxhost::Image::rgba(4, 4);
    const std::string newMaximum = "[info] Maximum VRAM allowed reach a new maximum on device #0 (in MB): ";
    EXPECT_EQ(instance.setAllocatedVRAM(4e9, 0), kOfxStatOK);
    // Three renders under one allowance, yet the new maximum must be logged only once.
    for (int render = 0; render < 3; ++render)
        ASSERT_EQ(instance.render(0.0, {1.0, 1.0}, {0, 0, 4, 4}, source, output), kOfxStatOK);
    // A lower allowance is stored, but it is no new maximum.
    EXPECT_EQ(instance.setAllocatedVRAM(1e9, 0), kOfxStatOK);
    ASSERT_EQ(instance.render(0.0, {1.0, 1.0}, {0, 0, 4, 4}, source, output), kOfxStatOK);

    // Builds the identity this host gives, so logBaseName yields the user log name for the test
    // host's name plus the role "ws".
    Vexa::UserLogIdentity identity;
    identity.hostName = "org.ondrelle.host";
    identity.processRole = "ws";
    const std::string log = userLog(Vexa::logBaseName(identity));
    EXPECT_THAT(log, HasSubstr("Logging start"));
    EXPECT_EQ(occurrences(log, newMaximum), 1u) << log;
    // The logged value is 3814 because 3814.697 is cut, not rounded up to 3815.
    EXPECT_EQ(occurrences(log, newMaximum + "3814\n"), 1u) << log;
}

TEST_F(PluginBundleTest, GlobalSwitchGreysTheGroupSwitchesAndEditBlocksClose)
{
    ofxhost::Instance& instance = createPlugin();
    // Turning the global switch off greys out both group switches; turning it back on enables them
    // again.
    ASSERT_EQ(instance.setValue("global_enabled", ParamValue::number(0)), kOfxStatOK);
    EXPECT_FALSE(instance.param("global_group_1D_enabled").enabled);
    EXPECT_FALSE(instance.param("global_group_3D_enabled").enabled);
    ASSERT_EQ(instance.setValue("global_enabled", ParamValue::number(1)), kOfxStatOK);
    EXPECT_TRUE(instance.param("global_group_1D_enabled").enabled);
    EXPECT_TRUE(instance.param("global_group_3D_enabled").enabled);
    ASSERT_EQ(instance.setValue("global_group_1D_enabled", ParamValue::number(0)), kOfxStatOK);
    // A hidden render-context parameter goes through setValue like the visible ones.
    ASSERT_EQ(instance.setValue("render_isThumbnail", ParamValue::number(1)), kOfxStatOK);

    const ofxhost::EditBlockCounts blocks = instance.editBlocks();
    // Four setValue calls above and four blocks: every block begun was ended, none is left open
    // and no end came without a begin.
    EXPECT_EQ(blocks.begun, 4);
    EXPECT_EQ(blocks.ended, 4);
    EXPECT_EQ(blocks.open, 0);
    EXPECT_EQ(blocks.unmatchedEnds, 0);
    ASSERT_FALSE(blocks.names.empty());
    // The first block must carry the plug-in's edit name.
    EXPECT_EQ(blocks.names.front(), "Vexa OFX Edit");
}

TEST_F(PluginBundleTest, MemoryEstimateForAWindow)
{
    ofxhost::Instance& instance = createPlugin();
    double required = 0.0;
    double wished = 0.0;
    // A 1920 x 1080 window at full scale.
    ASSERT_EQ(instance.getVRAMRequirements(0.0, {1.0, 1.0}, {0, 0, 1920, 1080}, required, wished), kOfxStatOK);
    EXPECT_DOUBLE_EQ(required, 219533300.0);
    // The wished amount equals the required one.
    EXPECT_DOUBLE_EQ(wished, required);
    ASSERT_EQ(instance.getVRAMRequirements(0.0, {1.0, 1.0}, {100, 100, 200, 150}, required, wished), kOfxStatOK);
    // The 100 x 50 window gives 41993268 + 33554432 + 80000 + 237500 = 75865200 bytes, well below
    // the full-frame 219533300.
    EXPECT_DOUBLE_EQ(required, 41993268.0 + 33554432.0 + 16.0 * 100 * 50 + 95.0 * 50 * 50);
}

TEST_F(PluginBundleTest, RenderChecksImagesAndKeepsTheOutputInBounds)
{
    ofxhost::Instance& instance = createPlugin();
    const OfxRectI window{0, 0, 8, 4};
    ofxhost::Image source = ofxhost::Image::rgba(8, 4);
    source.fill(0.25f, 0.5f, 0.75f, 1.0f);

    // With the look switched off the pipeline hands the source back.
    ASSERT_EQ(instance.setValue("global_enabled", ParamValue::number(0)), kOfxStatOK);
    const auto expectSource = [](const ofxhost::Image& image, int x, int y) {
        const float* p = image.floatPixel(x, y);
        EXPECT_NEAR(p[0], 0.25f, 1e-4f);
        EXPECT_NEAR(p[1], 0.5f, 1e-4f);
        EXPECT_NEAR(p[2], 0.75f, 1e-4f);
        EXPECT_NEAR(p[3], 1.0f, 1e-6f);
    };
    ofxhost::Image output = ofxhost::Image::rgba(8, 4);
    EXPECT_EQ(instance.render(0.0, {1.0, 1.0}, window, source, output), kOfxStatOK);
    // Checks the last pixel, (7, 3), so the copy must have covered the whole window.
    expectSource(output, 7, 3);
    // The sentinel exposes any pixel that the next render fails to write.
    output.fill(-7.0f, -7.0f, -7.0f, -7.0f);
    // At half scale the render must still write both corners of the window.
    EXPECT_EQ(instance.render(0.0, {0.5, 0.5}, window, source, output), kOfxStatOK);
    expectSource(output, 0, 0);
    expectSource(output, 7, 3);
    // Padded rows go through packed copies and come back inside the host's rows only.
    ofxhost::Image padded(OfxRectI{0, 0, 8, 4}, kOfxImageComponentRGBA, kOfxBitDepthFloat, 8 * 16 + 64);
    EXPECT_EQ(instance.render(0.0, {1.0, 1.0}, window, source, padded), kOfxStatOK);
    expectSource(padded, 0, 0);
    expectSource(padded, 7, 3);
    // floatPixel(0, 1)[-1] is the last float of row 0's padding, which must still read 0.
    EXPECT_EQ(padded.floatPixel(0, 1)[-1], 0.0f); // the padding after row 0 is untouched

    ofxhost::Image bytes(OfxRectI{0, 0, 8, 4}, kOfxImageComponentRGBA, kOfxBitDepthByte);
    // Byte output is refused as unsupported, while a byte source below is refused as a bad value.
    EXPECT_EQ(instance.render(0.0, {1.0, 1.0}, window, source, bytes), kOfxStatErrUnsupported);

    ofxhost::Image byteSource(OfxRectI{0, 0, 8, 4}, kOfxImageComponentRGBA, kOfxBitDepthByte);
    EXPECT_EQ(instance.render(0.0, {1.0, 1.0}, window, byteSource, output), kOfxStatErrValue);

    // A missing output image fails the render and logs the reason in the user log.
    EXPECT_EQ(instance.render(0.0, {1.0, 1.0}, window, &source, nullptr), kOfxStatFailed);
    EXPECT_THAT(userLog(), HasSubstr("[error] Render exception: the host gave no output image"));
}

// The look needs the whole frame for its spatial stages, but a host that asks for a smaller
// window finds every pixel outside it as it left it.
TEST_F(PluginBundleTest, RenderWritesOnlyTheRenderWindow)
{
    ofxhost::Instance& instance = createPlugin();
    set("contrast_contrast", 2.0);
    constexpr int kWidth = 13;
    constexpr int kHeight = 7;
    ofxhost::Image source = ofxhost::Image::rgba(kWidth, kHeight);
    // Values rise with x in red and with y in green, giving the spatial stages varied input across
    // the frame.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            float* p = source.floatPixel(x, y);
            p[0] = 0.05f * x;
            p[1] = 0.1f * y;
            p[2] = 0.3f;
            p[3] = 1.0f;
        }
    ofxhost::Image whole = ofxhost::Image::rgba(kWidth, kHeight);
    // This whole-frame render is the reference for every pixel inside the window.
    ASSERT_EQ(instance.render(0.0, {1.0, 1.0}, {0, 0, kWidth, kHeight}, source, whole), kOfxStatOK);

    const OfxRectI window{3, 2, 10, 5}; // 7 x 3, away from every edge
    ofxhost::Image part = ofxhost::Image::rgba(kWidth, kHeight);
    // -7 marks the pixels the render must leave alone.
    part.fill(-7.0f, -7.0f, -7.0f, -7.0f);
    ASSERT_EQ(instance.render(0.0, {1.0, 1.0}, window, source, part), kOfxStatOK);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The bounds are half open: x runs from 3 to 9 and y from 2 to 4.
            const bool inside = x >= window.x1 && x < window.x2 && y >= window.y1 && y < window.y2;
            for (int c = 0; c < 4; ++c) {
                if (inside)
                    EXPECT_EQ(part.floatPixel(x, y)[c], whole.floatPixel(x, y)[c]) << x << "," << y << " " << c;
                else
                    EXPECT_EQ(part.floatPixel(x, y)[c], -7.0f) << x << "," << y << " " << c;
            }
        }
    // Without this check the test would also pass for a look that changes nothing; (5, 3) lies
    // inside the window.
    EXPECT_NE(whole.floatPixel(5, 3)[0], source.floatPixel(5, 3)[0]); // the look did change it
}

// Clip preferences ask for the source in the encoding "i/o colorspace" decodes, under the name
// hosts read; a host that delivers another one gets one warning per instance.
TEST_F(PluginBundleTest, SourceColourspaceIsAskedForAndAMismatchIsReportedOnce)
{
    ofxhost::HostOptions strict;
    strict.strict = true;
    ofxhost::Instance& instance = createPlugin(strict);
    // ACEScct is the only preferred colourspace, and the host reports the source in it.
    EXPECT_EQ(instance.clipProperties("Source").getStrings(kOfxImageClipPropPreferredColourspaces),
              std::vector<std::string>{"ACEScct"});
    EXPECT_EQ(instance.clipProperties("Source").getString(kOfxImageClipPropColourspace), "ACEScct");
    ofxhost::Image source = ofxhost::Image::rgba(4, 4);
    ofxhost::Image output = ofxhost::Image::rgba(4, 4);
    ASSERT_EQ(instance.render(0.0, {1.0, 1.0}, {0, 0, 4, 4}, source, output), kOfxStatOK);
    // While the delivered and expected colourspaces match, nothing about colour space is logged.
    EXPECT_THAT(userLog(), Not(HasSubstr("colour space")));

    set("colorManagement_cmsChoices", 3); // ARRI LogC4, while the host still delivers ACEScct
    // Two renders with the mismatch still give a single warning for this instance.
    for (int render = 0; render < 2; ++render)
        ASSERT_EQ(instance.render(0.0, {1.0, 1.0}, {0, 0, 4, 4}, source, output), kOfxStatOK);
    EXPECT_EQ(occurrences(userLog(), "[warning] The host delivers the source in the colour space \"ACEScct\""), 1u)
        << userLog();
    // The warning also names the colourspace the new choice expects.
    EXPECT_THAT(userLog(), HasSubstr("(\"arri_logc4\")"));
    // After clip preferences run again, the source clip names the new colourspace.
    ASSERT_EQ(instance.getClipPreferences(), kOfxStatOK);
    EXPECT_EQ(instance.clipProperties("Source").getString(kOfxImageClipPropColourspace), "arri_logc4");
    // Every property the plug-in wrote was one the host knows.
    EXPECT_THAT(host_->unknownProperties(), ::testing::IsEmpty());
}

TEST_F(PluginBundleTest, HostWithoutOptionalSuitesOrPropertiesStillWorks)
{
    ofxhost::HostOptions options;
    options.minimal = true;
    // Besides lacking optional suites, this host has no string choice support, yet clip
    // preferences, rendering and value changes must still succeed.
    options.supportsStrChoice = false;
    ofxhost::Instance& instance = createPlugin(options);
    EXPECT_EQ(instance.getClipPreferences(), kOfxStatOK);
    const OfxRectI window{0, 0, 4, 4};
    ofxhost::Image source = ofxhost::Image::rgba(4, 4);
    ofxhost::Image output = ofxhost::Image::rgba(4, 4);
    EXPECT_EQ(instance.render(0.0, {1.0, 1.0}, window, source, output), kOfxStatOK);
    EXPECT_EQ(instance.setValue("global_enabled", ParamValue::number(0)), kOfxStatOK);
}

TEST_F(PluginBundleTest, OpenClIsRefusedAsUnsupported)
{
    ofxhost::HostOptions options;
    options.gpu = ofxhost::GpuApi::OpenCL;
    ofxhost::Instance& instance = createPlugin(options);
    ofxhost::Image source = ofxhost::Image::rgba(4, 4);
    ofxhost::Image output = ofxhost::Image::rgba(4, 4);
    // A host that offers OpenCL gets ErrUnsupported, and the support trace names the missing path.
    EXPECT_EQ(instance.render(0.0, {1.0, 1.0}, {0, 0, 4, 4}, source, output), kOfxStatErrUnsupported);
    EXPECT_THAT(readFile(logFolder() / "OFX_ondrelle_log.log"), HasSubstr("processImagesOpenCL not implemented"));
}

} // namespace
} // namespace plugintest
