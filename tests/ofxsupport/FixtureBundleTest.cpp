// The support layer seen from a host: the fixture bundle loaded into our host library.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <OfxHost/Host.h>
#include <ofxColour.h>
#include <ofxGPURender.h>
#include <ofxMessage.h>
#include <ofxParam.h>

#include "../fixture-plugin/FixtureParams.h"

namespace ofxhost {
// Readable values in failure messages.
void PrintTo(const ParamValue& v, std::ostream* os) {
    *os << "{";
    // GoogleTest finds this PrintTo by argument-dependent lookup because it sits in ofxhost beside
    // ParamValue. It prints each number followed by a space, then the text in quotes, so numbers 1
    // and 3 with text x print as {1 3 "x"}.
    for (double n : v.numbers) *os << n << " ";
    *os << "\"" << v.text << "\"}";
}
}  // namespace ofxhost

namespace {

namespace fs = std::filesystem;
using ofxhost::ParamValue;

// This is the one context every test here describes, lists clips and parameters in, and creates
// instances in.
const std::string kFilter = kOfxImageEffectContextFilter;

// Each test builds its own Host, Bundle and Instance through open() or create(). The plug-in
// writes its support log to the file named by fixture::kLogEnvironment, and log() reads that file
// back.
class FixtureBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the file name keeps test processes that run at the same time from
        // sharing one log.
        logPath_ = fs::temp_directory_path() / ("ondrelle-fixture-" + std::to_string(::getpid()) + ".log");
        // Deleting any leftover file before the environment variable is set means log() only sees
        // lines written during this test.
        fs::remove(logPath_);
        ::setenv(fixture::kLogEnvironment, logPath_.c_str(), 1);
    }
    // The instance is destroyed first, so its destroy action is already in plugin_->actions() when
    // the checks below run. The bundle and host are then released in the reverse of the order
    // open() built them.
    void TearDown() override {
        instance_.reset();
        // plugin_ stays null if open() was never called or threw, and then the action checks are
        // skipped.
        if (plugin_) {
            for (const auto& a : plugin_->actions()) {
                EXPECT_FALSE(a.exceptionEscaped) << a.action;
                if (a.action == kOfxActionDestroyInstance) {
                    EXPECT_EQ(a.status, kOfxStatOK);
                }
            }
        }
        bundle_.reset();
        host_.reset();
        fs::remove(logPath_);
    }

    // Every call builds a new Host from the options and opens FIXTURE_BUNDLE against it. Throwing
    // when the plug-in id is missing makes the test fail instead of dereferencing null.
    ofxhost::Plugin& open(ofxhost::HostOptions options = {}) {
        host_ = std::make_unique<ofxhost::Host>(std::move(options));
        bundle_ = ofxhost::Bundle::open(*host_, FIXTURE_BUNDLE);
        plugin_ = bundle_->find(fixture::kPluginId);
        if (!plugin_) throw std::runtime_error("fixture plug-in not found");
        return *plugin_;
    }

    // createInstance reports failure through status. The number is put into the exception text so
    // the failing OFX status can be seen. Assigning to instance_ destroys any earlier instance.
    ofxhost::Instance& create(ofxhost::HostOptions options = {}) {
        OfxStatus status = kOfxStatOK;
        instance_ = open(std::move(options)).createInstance(kFilter, &status);
        if (!instance_) throw std::runtime_error("instance not created, status " + std::to_string(status));
        return *instance_;
    }

    // All lines the plug-in has logged so far are read as one string. If the file has not been
    // written yet, the result is empty.
    std::string log() const {
        std::ifstream in(logPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path logPath_;
    std::unique_ptr<ofxhost::Host> host_;
    std::unique_ptr<ofxhost::Bundle> bundle_;
    // This pointer does not own the plug-in; the plug-in belongs to bundle_. It is set by open().
    ofxhost::Plugin* plugin_ = nullptr;
    // TearDown resets this before bundle_ and host_, so the instance never outlives the host that
    // created it.
    std::unique_ptr<ofxhost::Instance> instance_;
};

// Throwing for an unknown name makes the calling test fail with the name in the message, instead
// of reading past the list.
const ofxhost::ParamInfo& findParam(const std::vector<ofxhost::ParamInfo>& params, const std::string& name) {
    for (const auto& p : params)
        if (p.name == name) return p;
    throw std::runtime_error("no parameter " + name);
}

TEST_F(FixtureBundleTest, DescribesPluginClipsAndEveryParameterKind) {
    ofxhost::Plugin& plugin = open();
    EXPECT_EQ(bundle_->pluginCount(), 1u);
    EXPECT_EQ(plugin.versionMajor(), 1u);
    EXPECT_EQ(plugin.versionMinor(), 0u);
    // ASSERT stops the test here, because the descriptor, clips and params read below depend on
    // describing having succeeded.
    ASSERT_EQ(plugin.describeInContext(kFilter), kOfxStatOK);

    const ofxhost::Properties d = plugin.descriptor();
    EXPECT_EQ(d.getString(kOfxPropLabel), "Ondrelle Fixture");
    EXPECT_EQ(d.getStrings(kOfxImageEffectPropSupportedContexts),
              (std::vector<std::string>{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
    EXPECT_EQ(d.getString(kOfxImageEffectPropCudaRenderSupported), "false");
    EXPECT_EQ(d.getString(kOfxImageEffectPropNoSpatialAwareness), "true");
    EXPECT_EQ(d.getString(kOfxImageEffectPropColourManagementStyle), kOfxImageEffectColourManagementCore);

    const auto clips = plugin.clips(kFilter);
    // A filter context has exactly two clips, Source and Output.
    ASSERT_EQ(clips.size(), 2u);

    const auto params = plugin.params(kFilter);
    // There is one entry per parameter kind the fixture declares, and each entry pairs a name with
    // the OFX type string it must report.
    const struct {
        const char* name;
        const char* type;
    } kinds[] = {
        {fixture::kGain, kOfxParamTypeDouble},      {fixture::kSteps, kOfxParamTypeInteger},
        {fixture::kClamp, kOfxParamTypeBoolean},    {fixture::kMode, kOfxParamTypeChoice},
        {fixture::kLook, kOfxParamTypeStrChoice},   {fixture::kNote, kOfxParamTypeString},
        {fixture::kPress, kOfxParamTypePushButton}, {fixture::kGroup, kOfxParamTypeGroup},
        {fixture::kPage, kOfxParamTypePage},
    };
    // Streaming k.name into the failure tells which row of the table failed.
    for (const auto& k : kinds) EXPECT_EQ(findParam(params, k.name).type, k.type) << k.name;

    // Hosts clamp to whichever range is missing, so a double always carries both.
    const auto& gain = findParam(params, fixture::kGain);
    EXPECT_EQ(gain.min, std::vector<double>{-100.0});
    EXPECT_EQ(gain.max, std::vector<double>{100.0});
    EXPECT_EQ(gain.displayMin, std::vector<double>{-100.0});
    EXPECT_EQ(gain.displayMax, std::vector<double>{100.0});
    // gain is declared under the group parameter, so hosts show it inside that group.
    EXPECT_EQ(gain.parent, fixture::kGroup);
    EXPECT_EQ(findParam(params, fixture::kLook).enums, (std::vector<std::string>{"neutral", "warm"}));
    EXPECT_EQ(findParam(params, fixture::kLook).defaultValue, ParamValue::textOf("warm"));
    // The page lists its children in declaration order, with the skip-row and skip-column layout
    // markers in place. It also lists kThrow and kProbe, which the kinds table above leaves out.
    EXPECT_EQ(findParam(params, fixture::kPage).pageChildren,
              (std::vector<std::string>{fixture::kGroup, fixture::kGain, kOfxParamPageSkipRow, fixture::kSteps,
                                        kOfxParamPageSkipColumn, fixture::kClamp, fixture::kMode, fixture::kLook,
                                        fixture::kNote, fixture::kPress, fixture::kThrow, fixture::kProbe}));
}

// With cpuCount 4 the plug-in may split the 96x80 window across several threads, so a wrong row
// split shows up as a bad pixel. Traced with source red 0.75: gain 2 gives 1.5, clamp caps it at
// 1.0, and gain -1 with clamp gives 0.0. Alpha stays 0.6 in every case.
TEST_F(FixtureBundleTest, RendersSourceTimesGainAcrossThreads) {
    ofxhost::HostOptions options;
    options.cpuCount = 4;
    ofxhost::Instance& fx = create(options);
    const struct {
        double gain;
        int steps;
        bool clamp;
        int mode;
        float expected[3];
    } cases[] = {
        {2.0, 1, false, 0, {0.5f, 1.0f, 1.5f}},
        {2.0, 2, false, 0, {1.0f, 2.0f, 3.0f}},
        {2.0, 1, true, 0, {0.5f, 1.0f, 1.0f}},
        {-1.0, 1, true, 0, {0.0f, 0.0f, 0.0f}},
        {2.0, 1, false, 1, {0.25f, 0.5f, 0.75f}},  // pass through: the host copies the source
    };
    ofxhost::Image source = ofxhost::Image::rgba(96, 80);
    source.fill(0.25f, 0.5f, 0.75f, 0.6f);
    // Every case sets all four parameters again, so no value carries over from the previous case
    // on this same instance.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gain " << c.gain << " steps " << c.steps << " mode " << c.mode);
        ASSERT_EQ(fx.setValue(fixture::kGain, ParamValue::number(c.gain)), kOfxStatOK);
        ASSERT_EQ(fx.setValue(fixture::kSteps, ParamValue::number(c.steps)), kOfxStatOK);
        ASSERT_EQ(fx.setValue(fixture::kClamp, ParamValue::number(c.clamp ? 1 : 0)), kOfxStatOK);
        ASSERT_EQ(fx.setValue(fixture::kMode, ParamValue::number(c.mode)), kOfxStatOK);
        // A fresh output image for each case means pixels left by the previous case cannot pass
        // for correct ones.
        ofxhost::Image output = ofxhost::Image::rgba(96, 80);
        ASSERT_EQ(fx.render(0.0, {1.0, 1.0}, output.bounds(), source, output), kOfxStatOK);
        // ASSERT stops at the first wrong pixel instead of reporting thousands of failures.
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 96; ++x) {
                const float* p = output.floatPixel(x, y);
                ASSERT_FLOAT_EQ(p[0], c.expected[0]) << x << "," << y;
                ASSERT_FLOAT_EQ(p[1], c.expected[1]) << x << "," << y;
                ASSERT_FLOAT_EQ(p[2], c.expected[2]) << x << "," << y;
                ASSERT_FLOAT_EQ(p[3], 0.6f) << x << "," << y;
            }
        }
    }
}

TEST_F(FixtureBundleTest, RenderWithoutSourceImageWritesZeros) {
    ofxhost::Instance& fx = create();
    ofxhost::Image output = ofxhost::Image::rgba(8, 8);
    // Filling the output with 9 first proves that the zeros checked below were written by the
    // render.
    output.fill(9.0f, 9.0f, 9.0f, 9.0f);
    // Passing nullptr as the source selects the render overload that takes images by pointer.
    ASSERT_EQ(fx.render(0.0, {1.0, 1.0}, output.bounds(), nullptr, &output), kOfxStatOK);
    EXPECT_EQ(output.floatPixel(3, 3)[0], 0.0f);
    EXPECT_EQ(output.floatPixel(3, 3)[3], 0.0f);
}

// Each GPU route gets a new host with that API turned on. Render must then return
// kOfxStatErrUnsupported, and the log must name both the route chosen and the processImages method
// that is not implemented.
TEST_F(FixtureBundleTest, GpuRoutesTheEffectDoesNotImplementFailAsUnsupported) {
    const struct {
        ofxhost::GpuApi api;
        const char* route;
    } cases[] = {
        {ofxhost::GpuApi::OpenCL, "OpenCL"},
        {ofxhost::GpuApi::Cuda, "CUDA"},
        {ofxhost::GpuApi::Metal, "Metal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        ofxhost::HostOptions options;
        options.gpu = c.api;
        ofxhost::Instance& fx = create(options);
        ofxhost::Image source = ofxhost::Image::rgba(4, 4);
        ofxhost::Image output = ofxhost::Image::rgba(4, 4);
        EXPECT_EQ(fx.render(0.0, {1.0, 1.0}, output.bounds(), source, output), kOfxStatErrUnsupported);
        const std::string text = log();
        // The log file is never cleared between iterations. Each route has a distinct name,
        // though, so each search still finds only its own lines.
        EXPECT_NE(text.find(std::string("processing via ") + c.route), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("processImages") + c.route + " not implemented"), std::string::npos) << text;
        // The instance is destroyed explicitly before the next create() calls open(), which
        // replaces host_ and bundle_. This keeps the instance from outliving its host.
        instance_.reset();
    }
}

// The keys are gain 1 at time 0 and gain 3 at time 10, read with linear interpolation. At time 5
// this gives gain 2, so the expected red is 0.5*(1+5/5) = 1.0. At times 0 and 10 it is 0.5 and
// 1.5.
TEST_F(FixtureBundleTest, AnimatedValuesAreReadAtTheRenderTime) {
    ofxhost::Instance& fx = create();
    ASSERT_EQ(fx.setKeyframe(fixture::kGain, 0.0, ParamValue::number(1.0)), kOfxStatOK);
    ASSERT_EQ(fx.setKeyframe(fixture::kGain, 10.0, ParamValue::number(3.0)), kOfxStatOK);
    EXPECT_EQ(fx.keyCount(fixture::kGain), 2u);
    ofxhost::Image source = ofxhost::Image::rgba(4, 4);
    source.fill(0.5f, 0.5f, 0.5f, 1.0f);
    for (double time : {0.0, 5.0, 10.0}) {
        ofxhost::Image output = ofxhost::Image::rgba(4, 4);
        ASSERT_EQ(fx.render(time, {1.0, 1.0}, output.bounds(), source, output), kOfxStatOK);
        EXPECT_FLOAT_EQ(output.floatPixel(1, 1)[0], static_cast<float>(0.5 * (1.0 + time / 5.0))) << time;
    }
}

TEST_F(FixtureBundleTest, UserEditsAndPluginEditsArriveWithTheirReasons) {
    ofxhost::Instance& fx = create();
    // Clearing the logs means changes() and editBlocks() below only hold what these edits caused.
    fx.clearLogs();
    ASSERT_EQ(fx.setValue(fixture::kGain, ParamValue::number(2.0)), kOfxStatOK);
    EXPECT_EQ(fx.value(fixture::kNote), ParamValue::textOf("gain edited by user; look warm"));
    bool sawPluginEdit = false;
    // The loop keeps the reason of the last change recorded for note, which must be the plug-in's
    // own edit.
    for (const auto& c : fx.changes())
        if (c.name == fixture::kNote) sawPluginEdit = c.reason == kOfxChangePluginEdited;
    EXPECT_TRUE(sawPluginEdit);

    // A plug-in edit of gain itself must not trigger the plug-in's user-edit reaction.
    ASSERT_EQ(fx.setValue(fixture::kNote, ParamValue::textOf("kept")), kOfxStatOK);
    // The third argument reports this change to the plug-in as a plug-in edit rather than a user
    // edit.
    ASSERT_EQ(fx.setValue(fixture::kGain, ParamValue::number(3.0), kOfxChangePluginEdited), kOfxStatOK);
    EXPECT_EQ(fx.value(fixture::kNote), ParamValue::textOf("kept"));
    // Nor must a change of time that moves an animated gain.
    ASSERT_EQ(fx.setKeyframe(fixture::kGain, 0.0, ParamValue::number(1.0)), kOfxStatOK);
    ASSERT_EQ(fx.setKeyframe(fixture::kGain, 10.0, ParamValue::number(2.0)), kOfxStatOK);
    ASSERT_EQ(fx.setValue(fixture::kNote, ParamValue::textOf("kept")), kOfxStatOK);
    fx.clearLogs();
    // Moving the time changes the value of the animated gain. The first change reported must carry
    // the time reason, and note must keep "kept".
    ASSERT_EQ(fx.setTime(5.0), kOfxStatOK);
    ASSERT_FALSE(fx.changes().empty());
    EXPECT_EQ(fx.changes().front().reason, kOfxChangeTime);
    EXPECT_EQ(fx.value(fixture::kNote), ParamValue::textOf("kept"));

    // open 0 means every beginEditBlock was matched by an end, and unmatchedEnds 0 means no end
    // came without a begin.
    const ofxhost::EditBlockCounts blocks = fx.editBlocks();
    EXPECT_EQ(blocks.open, 0);
    EXPECT_EQ(blocks.unmatchedEnds, 0);
    EXPECT_GE(blocks.begun, 1);
}

// One press must give exactly one edit block. Inside it, note and look are written, and look is
// set back to the "neutral" key.
TEST_F(FixtureBundleTest, ButtonPressWritesInsideOneEditBlockAndSendsTheTextVerbatim) {
    ofxhost::Instance& fx = create();
    fx.clearLogs();
    ASSERT_EQ(fx.pressButton(fixture::kPress), kOfxStatOK);
    EXPECT_EQ(fx.value(fixture::kNote), ParamValue::textOf("pressed"));
    EXPECT_EQ(fx.value(fixture::kLook), ParamValue::textOf("neutral"));
    const auto blocks = fx.editBlocks();
    EXPECT_EQ(blocks.begun, 1);
    EXPECT_EQ(blocks.open, 0);
    const auto messages = fx.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, kOfxMessageMessage);
    EXPECT_EQ(messages[0].id, "fixture.press");
    // The percent sequences must reach the host unchanged, which they could not do if the text
    // passed through a printf-style format.
    EXPECT_EQ(messages[0].text, "pressed at 100% %s %d");  // never used as a format
}

// For each case the plug-in is told which exception to throw through kFailureKind, and the throw
// button is pressed. The support layer must catch the exception, return the matching status and
// log the line shown.
TEST_F(FixtureBundleTest, ExceptionsBecomeStatusesAndSupportLogLines) {
    ofxhost::Instance& fx = create();
    const struct {
        fixture::Failure kind;
        OfxStatus status;
        const char* line;
    } cases[] = {
        {fixture::Failure::RuntimeError, kOfxStatFailed, "Caught std::exception: fixture failure"},
        {fixture::Failure::BadAlloc, kOfxStatErrMemory, "Caught std::bad_alloc"},
        {fixture::Failure::SuiteUnsupported, kOfxStatErrUnsupported, "Caught OFX::Exception::Suite"},
        {fixture::Failure::HostInadequate, kOfxStatErrMissingHostFeature,
         "Caught OFX::Exception::HostInadequate: host has no suite FixtureSuite"},
        {fixture::Failure::UnknownProperty, kOfxStatFailed,
         "Caught OFX::Exception::PropertyUnknownToHost: FixtureNoSuchProperty"},
        {fixture::Failure::NonStandard, kOfxStatFailed, "Caught an unknown exception"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(fx.setValue(fixture::kFailureKind, ParamValue::number(static_cast<int>(c.kind))), kOfxStatOK);
        EXPECT_EQ(fx.pressButton(fixture::kThrow), c.status);
        // The log grows across cases. Each expected line is distinct, so each search still checks
        // its own case.
        EXPECT_NE(log().find(c.line), std::string::npos) << log();
    }
    // No action may let an exception escape into the host, including the actions of every throwing
    // press above.
    for (const auto& a : fx.actions()) EXPECT_FALSE(a.exceptionEscaped) << a.action;
}

TEST_F(FixtureBundleTest, PropertyAndParameterErrorsReachThePluginAsTypedExceptions) {
    ofxhost::Instance& fx = create();
    ASSERT_EQ(fx.pressButton(fixture::kProbe), kOfxStatOK);
    EXPECT_EQ(fx.value(fixture::kNote),
              ParamValue::textOf("missing:unknown type:value index:status10 context:ok param-kind:kind param-name:status3 "));
}

// A minimal host without StrChoice support must get a Choice parameter instead. Its options are
// the labels, and indices stand in for the keys.
TEST_F(FixtureBundleTest, OlderHostsGetAChoiceThatKeepsTheKeys) {
    ofxhost::HostOptions options;
    options.minimal = true;
    options.supportsStrChoice = false;
    ofxhost::Instance& fx = create(options);

    const ofxhost::ParamInfo look = fx.param(fixture::kLook);
    EXPECT_EQ(look.type, kOfxParamTypeChoice);
    EXPECT_EQ(look.options, (std::vector<std::string>{"Neutral", "Warm"}));
    // Index 1 is the second entry of the enum list {"neutral", "warm"}, which matches the "warm"
    // default given to the StrChoice.
    EXPECT_EQ(look.defaultValue, ParamValue::number(1));  // "warm"

    ASSERT_EQ(fx.setValue(fixture::kGain, ParamValue::number(2.0)), kOfxStatOK);
    // The note still reads "look warm", so the plug-in maps the choice index back to its key when
    // it reads look.
    EXPECT_EQ(fx.value(fixture::kNote), ParamValue::textOf("gain edited by user; look warm"));
    ASSERT_EQ(fx.pressButton(fixture::kPress), kOfxStatOK);  // writes the key "neutral"
    EXPECT_EQ(fx.value(fixture::kLook), ParamValue::number(0));

    // The newer descriptor properties are refused, logged, and describing goes on.
    EXPECT_NE(log().find("Host does not have kOfxImageEffectPropCudaRenderSupported property"), std::string::npos);
    ofxhost::Image source = ofxhost::Image::rgba(4, 4);
    ofxhost::Image output = ofxhost::Image::rgba(4, 4);
    // Render still succeeds even though the host refused the descriptor properties.
    EXPECT_EQ(fx.render(0.0, {1.0, 1.0}, output.bounds(), source, output), kOfxStatOK);
}

// With FilmLight enabled, the plug-in answers the VRAM-requirements action on the instance and the
// allocated-VRAM action on the factory. The wide window's wished amount is raised to its required
// amount, and the log line below records that raise.
TEST_F(FixtureBundleTest, FilmLightMemoryActionsReachFactoryAndInstance) {
    ofxhost::HostOptions options;
    options.filmLight = true;
    ofxhost::Instance& fx = create(options);
    const struct {
        OfxRectI window;
        double required;
        double wished;
    } cases[] = {
        {{0, 0, 640, 480}, fixture::kNarrowRequirement, 268435456.0},
        {{0, 0, 1920, 1080}, fixture::kWideRequirement, fixture::kWideRequirement},  // wished raised
    };
    for (const auto& c : cases) {
        double required = 0.0;
        double wished = 0.0;
        ASSERT_EQ(fx.getVRAMRequirements(0.0, {1.0, 1.0}, c.window, required, wished), kOfxStatOK);
        EXPECT_EQ(required, c.required);
        EXPECT_EQ(wished, c.wished);
    }
    EXPECT_NE(log().find("Filmlight VRAM Requirements: VRAM amount wished for is lower than VRAM amount required."),
              std::string::npos);
    EXPECT_EQ(plugin_->setAllocatedVRAM(1.0e9, 1), kOfxStatOK);
    // The amount 1.0e9 is logged as the integer 1000000000, not in exponent form.
    EXPECT_NE(log().find("allocated VRAM 1000000000 on device 1"), std::string::npos);
}

// The library is loaded directly, with no host. This checks that the plug-in count stays the same
// across calls, that the same record pointer comes back for index 0, and that indexes out of range
// give null.
TEST(FixtureEntryPoints, OneStableRecordAndNothingPastTheCount) {
    const fs::path binary = fs::path(FIXTURE_BUNDLE) / "Contents" / "Linux-x86-64" / "ondrelle-fixture.ofx";
    // RTLD_NOW resolves every symbol at load time, so an unresolved symbol fails here. RTLD_LOCAL
    // keeps the library's symbols out of later lookups.
    void* library = ::dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto count = reinterpret_cast<int (*)()>(::dlsym(library, "OfxGetNumberOfPlugins"));
    auto get = reinterpret_cast<OfxPlugin* (*)(int)>(::dlsym(library, "OfxGetPlugin"));
    ASSERT_TRUE(count && get);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count(), 1);
    OfxPlugin* first = get(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(get(0), first);
    EXPECT_STREQ(first->pluginApi, kOfxImageEffectPluginApi);
    EXPECT_EQ(first->apiVersion, 1);
    EXPECT_STREQ(first->pluginIdentifier, fixture::kPluginId);
    EXPECT_EQ(get(1), nullptr);
    EXPECT_EQ(get(-1), nullptr);
    ::dlclose(library);
}

}  // namespace
