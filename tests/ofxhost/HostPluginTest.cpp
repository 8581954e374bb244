/*
 * Tests loading the test bundle and driving its one plugin through the host: describing, parameter
 * definitions and the parameter suite, keyframes, change notifications and edit blocks, several
 * instances, text parsing and rendering. The plugin is loaded by LoadedTestPlugin, and instances
 * come from t.filter() or createInstance. The ParamSuite fixture also reaches the parameter set
 * through the image-effect suite, so tests can call the C suite directly. Results are checked
 * through the logs: actions(), changes(), messages() and editBlocks() record what an instance did,
 * and clearLogs() empties them before the part under test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestBundle.h"
#include "ofxParam.h"

using ::testing::ElementsAre;
using ofxhost::ParamValue;

// The bundle holds one plugin record the host loads and one it skips. Only the Filter and General
// contexts are supported, so describing in Generator is refused and leaves no entry in the
// three-action log.
TEST(Bundle, LoadsDescribesAndSkipsForeignRecords) {
  LoadedTestPlugin t;
  ASSERT_NE(t.plugin, nullptr);
  EXPECT_EQ(t.bundle->pluginCount(), 1u);
  ASSERT_EQ(t.bundle->skipped().size(), 1u);
  EXPECT_EQ(t.plugin->versionMajor(), 1u);
  ASSERT_EQ(t.plugin->describe(), kOfxStatOK);
  EXPECT_THAT(t.plugin->supportedContexts(),
              ElementsAre(kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral));
  EXPECT_EQ(t.plugin->descriptor().getString(kOfxPluginPropFilePath), kTestBundle);
  ASSERT_EQ(t.plugin->describeInContext(kOfxImageEffectContextGeneral), kOfxStatOK);
  EXPECT_EQ(t.plugin->describeInContext(kOfxImageEffectContextGenerator), kOfxStatErrUnsupported);
  EXPECT_THAT(actionNames(t.plugin->actions()),
              ElementsAre(kOfxActionLoad, kOfxActionDescribe, kOfxImageEffectActionDescribeInContext));

  const auto params = t.plugin->params(kOfxImageEffectContextGeneral);
  // There are fourteen definitions in the General context; index 11 is a page whose children are
  // "gain" and the skip-row marker.
  ASSERT_EQ(params.size(), 14u);
  EXPECT_EQ(params[0].name, "gain");
  EXPECT_EQ(params[0].label, "Gain");
  EXPECT_EQ(params[0].defaultValue, ParamValue::number(1.0));
  EXPECT_EQ(params[0].max, std::vector<double>{4.0});
  EXPECT_TRUE(params[0].animates);
  EXPECT_THAT(params[3].options, ElementsAre("Soft", "Hard"));
  EXPECT_FALSE(params[3].animates);
  EXPECT_THAT(params[4].enums, ElementsAre("warm", "cold"));
  EXPECT_EQ(params[5].defaultValue, ParamValue::numbersOf({1.0, 0.5, 0.25, 1.0}));
  EXPECT_THAT(params[11].pageChildren, ElementsAre("gain", kOfxParamPageSkipRow));
  ASSERT_EQ(t.plugin->clips(kOfxImageEffectContextGeneral).size(), 2u);
}

TEST(Bundle, OpensTheBinaryDirectlyAndReportsMissingFiles) {
  ofxhost::Host host;
  // Opening the binary inside Contents/Linux-x86-64 finds the same single plugin as opening the
  // bundle directory.
  const std::string binary = std::string(kTestBundle) + "/Contents/Linux-x86-64/ondrelle_test_plugin.ofx";
  EXPECT_EQ(ofxhost::Bundle::open(host, binary)->pluginCount(), 1u);
  EXPECT_THROW(ofxhost::Bundle::open(host, "/nonexistent/x.ofx.bundle"), ofxhost::HostError);
}

namespace {

class ParamSuite : public ::testing::Test {
 protected:
  // The body runs after member t is constructed, so the plugin is loaded before the instance, the
  // suites and the parameter set are fetched, in that order. The set comes through the
  // image-effect suite from the instance handle.
  ParamSuite() {
    instance = t.filter();
    suite = static_cast<const OfxParameterSuiteV1*>(t.host.fetchSuite(kOfxParameterSuite, 1));
    fx = static_cast<const OfxImageEffectSuiteV1*>(t.host.fetchSuite(kOfxImageEffectSuite, 1));
    fx->getParamSet(instance->handle(), &set);
  }
  // If the handle can't be found, this fails the running test with the name attached and then
  // returns null.
  OfxParamHandle param(const char* name) {
    OfxParamHandle p = nullptr;
    EXPECT_EQ(suite->paramGetHandle(set, name, &p, nullptr), kOfxStatOK) << name;
    return p;
  }

  LoadedTestPlugin t;
  std::unique_ptr<ofxhost::Instance> instance;
  const OfxParameterSuiteV1* suite = nullptr;
  const OfxImageEffectSuiteV1* fx = nullptr;
  OfxParamSetHandle set = nullptr;
};

}  // namespace

TEST_F(ParamSuite, ValuesOfEachKindPassThroughVarargs) {
  double r, g, b, a;
  // Varargs carry no types, so each call passes pointers of the kind's own type: four doubles for
  // the RGBA "tint", three ints for "cells" and a char* for "note".
  ASSERT_EQ(suite->paramGetValue(param("tint"), &r, &g, &b, &a), kOfxStatOK);
  EXPECT_EQ(g, 0.5);
  EXPECT_EQ(b, 0.25);
  EXPECT_EQ(suite->paramSetValue(param("cells"), 1, 2, 3), kOfxStatOK);
  int x, y, z;
  EXPECT_EQ(suite->paramGetValue(param("cells"), &x, &y, &z), kOfxStatOK);
  EXPECT_EQ(z, 3);
  char* text = nullptr;
  EXPECT_EQ(suite->paramGetValue(param("note"), &text), kOfxStatOK);
  EXPECT_STREQ(text, "hello");
  // Through the suite a string choice takes its enum value "warm", and a choice takes its option
  // index.
  EXPECT_EQ(suite->paramSetValue(param("look"), "warm"), kOfxStatOK);
  EXPECT_EQ(instance->value("look").text, "warm");
  EXPECT_EQ(suite->paramSetValue(param("mode"), 0), kOfxStatOK);
  EXPECT_EQ(instance->value("mode"), ParamValue::number(0));
  EXPECT_STREQ(text, "hello") << "a returned string stays valid across later calls";
}

TEST_F(ParamSuite, RefusesBadHandlesNamesAndValues) {
  OfxParamHandle p = nullptr;
  int local = 0;
  double d = 0;
  struct Case { const char* what; OfxStatus actual, expected; };
  // All calls run in order while the array is built, before any expectation is checked. "mode" has
  // two options, so 2 is one past its range. "look" refuses its label here, although setValueText
  // accepts it.
  const Case cases[] = {
      {"unknown name", suite->paramGetHandle(set, "nope", &p, nullptr), kOfxStatErrUnknown},
      {"bad set", suite->paramGetHandle(reinterpret_cast<OfxParamSetHandle>(&local), "gain", &p, nullptr),
       kOfxStatErrBadHandle},
      {"bad param", suite->paramGetValue(reinterpret_cast<OfxParamHandle>(&local), &d), kOfxStatErrBadHandle},
      {"choice out of range", suite->paramSetValue(param("mode"), 2), kOfxStatErrValue},
      {"not an enum", suite->paramSetValue(param("look"), "Warm look"), kOfxStatErrValue},
      {"null out pointer", suite->paramGetValue(param("gain"), static_cast<double*>(nullptr)), kOfxStatErrValue},
      {"derivative of int", suite->paramGetDerivative(param("count"), 0.0, &local), kOfxStatErrUnsupported},
      {"define on instance", suite->paramDefine(set, kOfxParamTypeDouble, "late", nullptr), kOfxStatErrUnsupported},
      {"value of a group", suite->paramGetValue(param("group"), &d), kOfxStatErrUnsupported},
      {"end without begin", suite->paramEditEnd(set), kOfxStatFailed},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
  // Value 1 is what "mode" held before the refused set of 2, since this test sets it nowhere else.
  EXPECT_EQ(instance->value("mode"), ParamValue::number(1)) << "refused sets change nothing";
  // An end without a begin is counted rather than ignored.
  EXPECT_EQ(instance->editBlocks().unmatchedEnds, 1);
}

TEST_F(ParamSuite, KeyframesInterpolateThroughTheSuite) {
  OfxParamHandle gain = param("gain");
  ASSERT_EQ(suite->paramSetValueAtTime(gain, 0.0, 1.0), kOfxStatOK);
  ASSERT_EQ(suite->paramSetValueAtTime(gain, 10.0, 3.0), kOfxStatOK);
  double v = 0;
  // Keys 1 at time 0 and 3 at time 10 interpolate linearly: 1 + 2 × 2.5 / 10 = 1.5. The slope is 2
  // / 10 = 0.2, and the integral over 0..10 is the mean 2 × 10 = 20.
  EXPECT_EQ(suite->paramGetValueAtTime(gain, 2.5, &v), kOfxStatOK);
  EXPECT_DOUBLE_EQ(v, 1.5);
  EXPECT_EQ(suite->paramGetDerivative(gain, 5.0, &v), kOfxStatOK);
  EXPECT_DOUBLE_EQ(v, 0.2);
  EXPECT_EQ(suite->paramGetIntegral(gain, 0.0, 10.0, &v), kOfxStatOK);
  EXPECT_DOUBLE_EQ(v, 20.0);
  unsigned keys = 0;
  EXPECT_EQ(suite->paramGetNumKeys(gain, &keys), kOfxStatOK);
  EXPECT_EQ(keys, 2u);
  int index = 0;
  // Direction 1 looks for the next key after 5, which is index 1 at time 10. Direction 0 asks for
  // a key exactly at 5, finds none, fails and writes -1.
  EXPECT_EQ(suite->paramGetKeyIndex(gain, 5.0, 1, &index), kOfxStatOK);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(suite->paramGetKeyIndex(gain, 5.0, 0, &index), kOfxStatFailed);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(instance->paramProperties("gain").getInt(kOfxParamPropIsAnimating), 1);
  // Deleting needs a key at exactly that time, and 7 has none.
  EXPECT_EQ(suite->paramDeleteKey(gain, 7.0), kOfxStatErrBadIndex);
  EXPECT_EQ(suite->paramDeleteKey(gain, 0.0), kOfxStatOK);
  EXPECT_EQ(suite->paramDeleteKey(gain, 10.0), kOfxStatOK);
  EXPECT_EQ(suite->paramGetValueAtTime(gain, 0.0, &v), kOfxStatOK);
  EXPECT_EQ(v, 3.0) << "the last key's value stays";

  // Stepped kinds and rounding integers, through the public API.
  instance->setKeyframe("count", 0.0, ParamValue::number(0));
  // Integers interpolate and then round. "bypass" steps instead, holding 0 until its key at 4, so
  // time 3.9 still reads 0.
  instance->setKeyframe("count", 4.0, ParamValue::number(3));
  instance->setKeyframe("bypass", 0.0, ParamValue::number(0));
  instance->setKeyframe("bypass", 4.0, ParamValue::number(1));
  EXPECT_EQ(instance->valueAt("count", 2.0), ParamValue::number(2));  // 1.5 rounds up
  EXPECT_EQ(instance->valueAt("bypass", 3.9), ParamValue::number(0));
}

TEST(Instance, ChangeReasonsAndEditBlocks) {
  LoadedTestPlugin t;
  auto instance = t.filter();
  ASSERT_NE(instance, nullptr);
  instance->clearLogs();

  // A single value set brackets its instance-changed action with begin and end actions.
  EXPECT_EQ(instance->setValue("gain", ParamValue::number(2.0)), kOfxStatOK);
  EXPECT_THAT(actionNames(instance->actions()),
              ElementsAre(kOfxActionBeginInstanceChanged, kOfxActionInstanceChanged, kOfxActionEndInstanceChanged));
  EXPECT_EQ(instance->pressButton("apply"), kOfxStatOK);
  // The log still holds the gain set, so index 1 is the user's press and index 2 is the plugin
  // setting gain to 0.25 from inside its "apply" edit block.
  const auto changes = instance->changes();
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[1].name, "apply");
  EXPECT_EQ(changes[1].reason, kOfxChangeUserEdited);
  EXPECT_EQ(changes[2].name, "gain");
  EXPECT_EQ(changes[2].reason, kOfxChangePluginEdited);
  EXPECT_TRUE(hasMessage(instance->messages(), "changed gain OfxChangePluginEdited"));
  EXPECT_EQ(instance->value("gain"), ParamValue::number(0.25));
  const auto blocks = instance->editBlocks();
  EXPECT_EQ(blocks.begun, 1);
  EXPECT_EQ(blocks.ended, 1);
  EXPECT_EQ(blocks.open, 0);
  EXPECT_THAT(blocks.names, ElementsAre("apply"));

  instance->setKeyframe("gain", 0.0, ParamValue::number(1.0));
  instance->setKeyframe("gain", 10.0, ParamValue::number(2.0));
  instance->clearLogs();
  // Moving to time 5 notifies only "gain", the one keyed parameter, whose value becomes 1 + 1 × 5
  // / 10 = 1.5.
  EXPECT_EQ(instance->setTime(5.0), kOfxStatOK);
  ASSERT_EQ(instance->changes().size(), 1u) << "only animated parameters that change";
  EXPECT_EQ(instance->changes()[0].reason, kOfxChangeTime);
  EXPECT_EQ(instance->changes()[0].time, 5.0);
  EXPECT_EQ(instance->value("gain"), ParamValue::number(1.5));
}

TEST(Instance, SeveralInstancesKeepTheirOwnValuesAndOutliveTheBundleObject) {
  LoadedTestPlugin t;
  auto first = t.filter();
  auto second = t.plugin->createInstance(kOfxImageEffectContextGeneral);
  ASSERT_NE(second, nullptr);
  // Values live per instance: the second keeps its default of 1 after the first is set to 2.
  first->setValue("gain", ParamValue::number(2.0));
  EXPECT_EQ(second->value("gain"), ParamValue::number(1.0));
  EXPECT_NE(first->handle(), second->handle());

  // The library stays loaded while an instance needs it.
  t.bundle.reset();
  // With the bundle object and the first instance gone, the second still renders, and gain 1
  // leaves the source's 1 unchanged.
  first.reset();
  ofxhost::Image source = ofxhost::Image::rgba(2, 2), output = ofxhost::Image::rgba(2, 2);
  source.fill(1, 1, 1, 1);
  ASSERT_EQ(second->render(0.0, {1, 1}, {0, 0, 2, 2}, source, output), kOfxStatOK);
  EXPECT_FLOAT_EQ(output.floatPixel(1, 1)[0], 1.0f);
}

TEST(Instance, AChangeCascadeFromThePluginIsBounded) {
  LoadedTestPlugin t;
  auto instance = t.filter();
  instance->clearLogs();
  // The plugin answers a change of "echo" by setting it again. The host cuts the cascade off below
  // 20 changes, and the final value equals the number of changes recorded.
  EXPECT_EQ(instance->setValue("echo", ParamValue::number(0)), kOfxStatOK);
  const auto changes = instance->changes();
  ASSERT_GT(changes.size(), 1u);
  EXPECT_LT(changes.size(), 20u);
  EXPECT_EQ(changes.back().reason, kOfxChangePluginEdited);
  EXPECT_EQ(instance->value("echo"), ParamValue::number(static_cast<double>(changes.size())));
}

TEST(Instance, TextValuesParseByKindAndBadOnesThrow) {
  LoadedTestPlugin t;
  auto instance = t.filter();
  // Text parses by kind: a comma list for a 2D value, "true" to 1, a choice's label to its index
  // and a string choice's label to its enum.
  instance->setValueText("offset", "1.5, -2");
  instance->setValueText("bypass", "true");
  instance->setValueText("mode", "Soft");
  instance->setValueText("look", "Warm look");
  EXPECT_EQ(instance->value("offset"), ParamValue::numbersOf({1.5, -2.0}));
  EXPECT_EQ(instance->value("bypass"), ParamValue::number(1));
  EXPECT_EQ(instance->value("mode"), ParamValue::number(0));
  EXPECT_EQ(instance->value("look").text, "warm");
  // Each of these throws: two numbers for a 1D double, a non-number, a fraction for an integer, an
  // unknown boolean word, a choice index past two options and an unknown name.
  const std::pair<const char*, const char*> bad[] = {
      {"gain", "1,2"}, {"gain", "abc"}, {"count", "1.5"}, {"bypass", "maybe"}, {"mode", "7"}, {"nope", "1"}};
  for (const auto& [name, text] : bad) EXPECT_THROW(instance->setValueText(name, text), ofxhost::HostError) << name;
}

TEST(Render, AppliesTimeScaleAndWindow) {
  LoadedTestPlugin t;
  auto instance = t.filter();
  instance->setKeyframe("gain", 0.0, ParamValue::number(1.0));
  instance->setKeyframe("gain", 10.0, ParamValue::number(3.0));
  ofxhost::Image source = ofxhost::Image::rgba(8, 4);
  source.fill(0.5f, 0.5f, 0.5f, 1.0f);
  ofxhost::Image output = ofxhost::Image::rgba(8, 4);
  instance->clearLogs();

  const OfxRectI window{2, 1, 6, 3};
  // At time 5 gain is 2, so 0.5 doubles to 1 and alpha 1 doubles to 2. The window is half-open, so
  // column 6 and row 0 stay 0.
  ASSERT_EQ(instance->render(5.0, {0.5, 0.5}, window, source, output), kOfxStatOK);
  EXPECT_FLOAT_EQ(output.floatPixel(2, 1)[0], 1.0f);
  EXPECT_FLOAT_EQ(output.floatPixel(5, 2)[3], 2.0f);
  EXPECT_FLOAT_EQ(output.floatPixel(6, 2)[0], 0.0f) << "outside the window";
  EXPECT_FLOAT_EQ(output.floatPixel(2, 0)[0], 0.0f) << "outside the window";
  const auto actions = instance->actions();
  EXPECT_THAT(actionNames(actions),
              ElementsAre(kOfxImageEffectActionBeginSequenceRender, kOfxImageEffectActionIsIdentity,
                          kOfxImageEffectActionRender, kOfxImageEffectActionEndSequenceRender));
  // The render action released every image it fetched.
  EXPECT_EQ(actions[2].imagesNotReleased, 0);
  EXPECT_TRUE(hasMessage(instance->messages(), "time=5 scale=0.5,0.5 cuda=0 stream=(nil) nsa=false"));
}

TEST(Render, IdentityCopiesTheSourceAndMissingImagesFail) {
  LoadedTestPlugin t;
  auto instance = t.filter();
  ofxhost::Image source = ofxhost::Image::rgba(4, 4);
  source.fill(0.25f, 0.5f, 0.75f, 1.0f);
  ofxhost::Image output = ofxhost::Image::rgba(4, 4);
  // With bypass set, the host copies the source and never calls render.
  instance->setValue("bypass", ParamValue::number(1));
  instance->clearLogs();
  ASSERT_EQ(instance->render(0.0, {1, 1}, {0, 0, 4, 4}, source, output), kOfxStatOK);
  EXPECT_FLOAT_EQ(output.floatPixel(3, 3)[2], 0.75f);
  for (const auto& a : instance->actions()) EXPECT_NE(a.action, kOfxImageEffectActionRender);

  instance->setValue("bypass", ParamValue::number(0));
  // A null source fails the whole render.
  EXPECT_EQ(instance->render(0.0, {1, 1}, {0, 0, 4, 4}, nullptr, &output), kOfxStatFailed);
}

// Images belong to the action that fetched them: a parameter change ending on another thread
// while a frame renders must not take the frame's images away.
TEST(Render, ImagesStayWithTheirRenderWhileAnotherThreadChangesParameters) {
  LoadedTestPlugin t;
  auto instance = t.filter();
  ofxhost::Image source = ofxhost::Image::rgba(4, 4);
  source.fill(0.25f, 0.5f, 0.75f, 1.0f);
  ofxhost::Image output = ofxhost::Image::rgba(4, 4);
  // "hold" makes the render stop while holding its images and logging "holding images". The wait
  // loop also ends if the render finishes first.
  instance->setValue("hold", ParamValue::number(1));
  instance->clearLogs();

  // rendered is written only on the render thread and read only after join.
  OfxStatus rendered = kOfxStatFailed;
  std::atomic<bool> done{false};
  std::thread renderThread([&] {
    rendered = instance->render(0.0, {1, 1}, {0, 0, 4, 4}, source, output);
    done = true;
  });
  while (!done && !hasMessage(instance->messages(), "holding images")) std::this_thread::yield();
  // Ends an action on this thread while the render holds its two images.
  instance->setValue("gain", ParamValue::number(2.0));
  // Clearing hold lets the render finish, and join orders its write of rendered before the checks.
  instance->setValue("hold", ParamValue::number(0));
  renderThread.join();

  EXPECT_EQ(rendered, kOfxStatOK);
  EXPECT_FLOAT_EQ(output.floatPixel(3, 3)[2], 0.75f) << "the gain the render read before holding";
  // Every action, including the parameter changes that ended mid-render, released its own images.
  for (const auto& action : instance->actions()) EXPECT_EQ(action.imagesNotReleased, 0) << action.action;
}

TEST(Render, OffersTheRowLayoutItIsGiven) {
  LoadedTestPlugin t;
  auto instance = t.filter();
  ofxhost::Image source = ofxhost::Image::rgba(4, 2);
  // Four RGBA float pixels take 64 bytes, so rows of 96 bytes add 32 bytes of padding, which the
  // plugin refuses with kOfxStatErrImageFormat.
  ofxhost::Image padded(OfxRectI{0, 0, 4, 2}, kOfxImageComponentRGBA, kOfxBitDepthFloat, 16 * 4 + 32);
  EXPECT_EQ(instance->render(0.0, {1, 1}, {0, 0, 4, 2}, source, padded), kOfxStatErrImageFormat);

  // Top-down storage: negative row bytes, the data pointer still at (x1, y1).
  ofxhost::Image flipped(OfxRectI{10, 20, 14, 23}, kOfxImageComponentRGBA, kOfxBitDepthFloat, -64);
  // The rectangle is 4 pixels wide, or 64 bytes per row. With -64 row bytes, data() stays at (10,
  // 20) and each higher row lies 64 bytes lower in memory.
  EXPECT_EQ(flipped.data(), flipped.pixelAddress(10, 20));
  EXPECT_EQ(static_cast<char*>(flipped.pixelAddress(10, 21)) - static_cast<char*>(flipped.pixelAddress(10, 20)), -64);
  flipped.fill(1, 2, 3, 4);
  // fill and floatPixel both follow the negative stride, so (13, 22) reads back alpha 4.
  EXPECT_EQ(flipped.floatPixel(13, 22)[3], 4.0f);
}
