/*
 * Checks how HostOptions change what the test host offers a loaded plugin: the suite fetched as
 * kOfxFilmLightSuite and its properties, an ordinary host, a minimal host without optional suites
 * or properties, a GPU host, and the message and progress suites. Every test loads the test bundle
 * through LoadedTestPlugin with its options and creates a filter instance before checking. The
 * plugin reports what it found in log lines such as "filmlight=1 role=ws" and a render line. The
 * tests therefore match those strings as well as the suites and properties the host returns.
 */
#include <gtest/gtest.h>

#include "TestBundle.h"
#include "ofxFilmLight.h"
#include "ofxGPURender.h"
#include "ofxMessage.h"
#include "ofxProgress.h"

using ofxhost::GpuApi;
using ofxhost::HostOptions;

TEST(FilmLightHost, OffersItsSuiteProcessRoleAndVramActions) {
  HostOptions options;
  options.filmLight = true;
  options.filmLightProcessRole = "ws";
  LoadedTestPlugin t(options);
  auto instance = t.filter();
  ASSERT_NE(instance, nullptr);
  EXPECT_TRUE(hasMessage(t.host.messages(), "filmlight=1 role=ws"));
  EXPECT_EQ(t.plugin->descriptor().getInt(kFilmLightPropGetVRAMRequirementsSupported), 1);
  EXPECT_EQ(instance->paramProperties("apply").getInt(kFilmLightParamPropMainThreadAction), 1);

  double required = 0, wished = 0;
  // The window covers 100 × 10 = 1000 pixels, so the expected 16000 and 32000 are 16 and 32 per
  // pixel.
  EXPECT_EQ(instance->getVRAMRequirements(0.0, {1, 1}, {0, 0, 100, 10}, required, wished), kOfxStatOK);
  EXPECT_EQ(required, 16000.0);
  EXPECT_EQ(wished, 32000.0);
  // The call goes from host to plugin, and its arguments come back in the host's message log as
  // 1e+09 and device 1.
  EXPECT_EQ(t.plugin->setAllocatedVRAM(1e9, 1), kOfxStatOK);
  EXPECT_TRUE(hasMessage(t.host.messages(), "allocated=1e+09 device=1"));

  const auto* suite = static_cast<const OfxFilmLightSuiteV1*>(t.host.fetchSuite(kOfxFilmLightSuite, 1));
  OfxPropertySetHandle process = nullptr;
  ASSERT_EQ(suite->getProcessPropertySet(&process), kOfxStatOK);
  // Release sets the caller's handle to null, so a second release passes null and is refused with
  // a bad-handle status.
  EXPECT_EQ(suite->releaseProcessPropertySet(&process), kOfxStatOK);
  EXPECT_EQ(process, nullptr);
  EXPECT_EQ(suite->releaseProcessPropertySet(&process), kOfxStatErrBadHandle);
}

// With default options the suite is absent and the reported role is empty, yet the descriptor
// still declares CUDA rendering "true".
TEST(OrdinaryHost, KnowsNothingOfFilmLight) {
  LoadedTestPlugin t;
  auto instance = t.filter();
  EXPECT_EQ(t.host.fetchSuite(kOfxFilmLightSuite, 1), nullptr);
  EXPECT_TRUE(hasMessage(t.host.messages(), "filmlight=0 role="));
  EXPECT_FALSE(t.plugin->descriptor().has(kFilmLightPropGetVRAMRequirementsSupported));
  EXPECT_FALSE(instance->paramProperties("apply").has(kFilmLightParamPropMainThreadAction));
  EXPECT_EQ(t.plugin->descriptor().getString(kOfxImageEffectPropCudaRenderSupported), "true");
}

// A minimal host answers only the V1 message suite. The plugin then skips the "look" string-choice
// parameter, and its render line reads cuda=-1 and nsa=absent, where an ordinary host in the
// Render tests gives cuda=0 and nsa=false.
TEST(MinimalHost, AnswersNoOptionalSuiteOrProperty) {
  HostOptions options;
  options.minimal = true;
  LoadedTestPlugin t(options);
  auto instance = t.filter();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(t.host.fetchSuite(kOfxMessageSuite, 2), nullptr);
  EXPECT_EQ(t.host.fetchSuite(kOfxProgressSuite, 1), nullptr);
  EXPECT_NE(t.host.fetchSuite(kOfxMessageSuite, 1), nullptr);
  EXPECT_FALSE(t.host.properties().has(kOfxImageEffectHostPropIsBackground));
  EXPECT_FALSE(t.plugin->descriptor().has(kOfxImageEffectPropCudaRenderSupported));
  const auto params = instance->params();
  EXPECT_TRUE(std::none_of(params.begin(), params.end(), [](const auto& p) { return p.name == "look"; }))
      << "string choice is an OpenFX 1.5 type";
  ofxhost::Image source = ofxhost::Image::rgba(2, 2), output = ofxhost::Image::rgba(2, 2);
  ASSERT_EQ(instance->render(0.0, {1, 1}, {0, 0, 2, 2}, source, output), kOfxStatOK);
  EXPECT_TRUE(hasMessage(instance->messages(), "time=0 scale=1,1 cuda=-1 stream=(nil) nsa=absent"));
}

// GpuApi::Cuda sets CUDA support to "true" and OpenCL to "false". The gpuQueue pointer reaches the
// plugin as its stream, and RenderOptions::noSpatialAwareness shows up as nsa=true.
TEST(GpuHost, EnablesCudaWithItsStream) {
  HostOptions options;
  options.gpu = GpuApi::Cuda;
  options.gpuQueue = reinterpret_cast<void*>(0x1234);
  LoadedTestPlugin t(options);
  auto instance = t.filter();
  EXPECT_EQ(t.host.properties().getString(kOfxImageEffectPropCudaRenderSupported), "true");
  EXPECT_EQ(t.host.properties().getString(kOfxImageEffectPropOpenCLRenderSupported), "false");
  ofxhost::Image source = ofxhost::Image::rgba(2, 2), output = ofxhost::Image::rgba(2, 2);
  ofxhost::RenderOptions render;
  render.noSpatialAwareness = true;
  ASSERT_EQ(instance->render(1.0, {1, 1}, {0, 0, 2, 2}, source, output, render), kOfxStatOK);
  EXPECT_TRUE(hasMessage(instance->messages(), "time=1 scale=1,1 cuda=1 stream=0x1234 nsa=true"));
}

TEST(MessageSuite, RecordsAnswersAndKeepsPersistentMessages) {
  HostOptions options;
  // questionReply fixes the answer every question gets, here kOfxStatReplyNo.
  options.questionReply = kOfxStatReplyNo;
  LoadedTestPlugin t(options);
  auto instance = t.filter();
  const auto* msg = static_cast<const OfxMessageSuiteV2*>(t.host.fetchSuite(kOfxMessageSuite, 2));
  void* h = instance->handle();
  int local = 0;
  EXPECT_EQ(msg->message(h, kOfxMessageQuestion, "q", "Overwrite %s?", "file.cube"), kOfxStatReplyNo);
  EXPECT_EQ(msg->message(h, kOfxMessageError, nullptr, "%d%%", 50), kOfxStatOK);
  // A pointer that is not an instance handle is refused, and an unknown type string gives
  // kOfxStatErrValue.
  EXPECT_EQ(msg->message(&local, kOfxMessageError, "", "x"), kOfxStatErrBadHandle);
  EXPECT_EQ(msg->message(h, "NotAType", "", "x"), kOfxStatErrValue);
  EXPECT_EQ(msg->setPersistentMessage(h, kOfxMessageWarning, "w", "low %s", "memory"), kOfxStatOK);
  EXPECT_EQ(msg->setPersistentMessage(nullptr, kOfxMessageWarning, "w", "x"), kOfxStatErrBadHandle);
  // Persistent messages accept no question type, and only the one accepted set survives, formatted
  // as "low memory".
  EXPECT_EQ(msg->setPersistentMessage(h, kOfxMessageQuestion, "w", "x"), kOfxStatErrValue);
  ASSERT_TRUE(instance->persistentMessage().has_value());
  EXPECT_EQ(instance->persistentMessage()->text, "low memory");
  EXPECT_EQ(msg->clearPersistentMessage(h), kOfxStatOK);
  EXPECT_FALSE(instance->persistentMessage().has_value());
  EXPECT_TRUE(hasMessage(instance->messages(), "Overwrite file.cube?"));
  EXPECT_TRUE(hasMessage(instance->messages(), "50%"));

  const auto* progress = static_cast<const OfxProgressSuiteV2*>(t.host.fetchSuite(kOfxProgressSuite, 2));
  EXPECT_EQ(progress->progressStart(h, "Exporting", "id"), kOfxStatOK);
  EXPECT_EQ(progress->progressUpdate(h, 0.5), kOfxStatOK);
  instance->setAbort(true);
  // After setAbort the update reports a cancel through kOfxStatReplyNo, yet its value is still
  // recorded, as the final list shows.
  EXPECT_EQ(progress->progressUpdate(h, 0.6), kOfxStatReplyNo) << "a cancel";
  EXPECT_EQ(progress->progressEnd(h), kOfxStatOK);
  EXPECT_EQ(progress->progressEnd(&local), kOfxStatErrBadHandle);
  EXPECT_EQ(instance->progress().updates, (std::vector<double>{0.5, 0.6}));
}
