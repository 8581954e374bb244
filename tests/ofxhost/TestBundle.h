/*
 * Shared setup for tests that load the C test plug-in: LoadedTestPlugin opens the bundle with its
 * own Host and finds the plug-in by id, and filter() creates a filter-context instance, counting a
 * non-OK status as a test failure yet still returning the instance. The free functions search
 * messages and list recorded action names.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "OfxHost/Host.h"
#include "ofxImageEffect.h"

// The raw C plug-in built beside the tests (tests/ofxhost/plugin).
inline constexpr const char* kTestBundle = ONDRELLE_TEST_BUNDLE;
inline constexpr const char* kTestPluginId = "org.ondrelle.test.raw";

struct LoadedTestPlugin {
  explicit LoadedTestPlugin(ofxhost::HostOptions options = {})
      : host(std::move(options)), bundle(ofxhost::Bundle::open(host, kTestBundle)) {
    plugin = bundle->find(kTestPluginId);
  }
  std::unique_ptr<ofxhost::Instance> filter() {
    OfxStatus st = kOfxStatFailed;
    auto instance = plugin->createInstance(kOfxImageEffectContextFilter, &st);
    EXPECT_EQ(st, kOfxStatOK);
    return instance;
  }

  ofxhost::Host host;
  std::unique_ptr<ofxhost::Bundle> bundle;
  ofxhost::Plugin* plugin = nullptr;
};

inline bool hasMessage(const std::vector<ofxhost::Message>& messages, const std::string& text) {
  return std::any_of(messages.begin(), messages.end(), [&](const ofxhost::Message& m) { return m.text == text; });
}

inline std::vector<std::string> actionNames(const std::vector<ofxhost::ActionRecord>& records) {
  std::vector<std::string> names;
  for (const auto& r : records) names.push_back(r.action);
  return names;
}
