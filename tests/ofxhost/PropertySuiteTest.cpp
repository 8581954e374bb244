/*
 * Tests the property suite on sets the test defines itself and on the host's own set. The fixture
 * fetches the suite from a Host and builds a PropertySet holding an int pair, one double, string
 * and pointer, a variable-length string list and a host-only int. Tests call the C functions on
 * the set's handle and read results back through PropertySet's getters. Strict mode is checked for
 * recording the unknown names a plug-in tries to set.
 */
#include <gtest/gtest.h>

#include <memory>

#include "OfxHost/Host.h"
#include "PropertySet.h"
#include "ofxProperty.h"

using ofxhost::detail::Access;
using ofxhost::detail::PropertySet;

namespace {

class PropertySuite : public ::testing::Test {
 protected:
  PropertySuite() {
    suite = static_cast<const OfxPropertySuiteV1*>(host.fetchSuite(kOfxPropertySuite, 1));
    // "list" starts empty and its trailing true lets its length vary; Access::HostOnly makes
    // "fixed" read-only through the suite.
    set->defInt("i", {1, 2})
        .defDouble("d", {0.5})
        .defString("s", {"x"})
        .defPointer("p", {nullptr})
        .defString("list", {}, Access::PluginWrites, true)
        .defInt("fixed", {7}, Access::HostOnly);
  }
  OfxPropertySetHandle h() const { return set->handle(); }

  ofxhost::Host host;
  const OfxPropertySuiteV1* suite = nullptr;
  // Held by pointer so that a test can destroy the set and keep its stale handle.
  std::unique_ptr<PropertySet> set = std::make_unique<PropertySet>("test");
};

}  // namespace

TEST_F(PropertySuite, SetsAndGetsEachType) {
  ASSERT_NE(suite, nullptr);
  int marker = 0;
  // Index 1 changes only the second value of "i", which becomes {1, 42}.
  EXPECT_EQ(suite->propSetInt(h(), "i", 1, 42), kOfxStatOK);
  EXPECT_EQ(suite->propSetDouble(h(), "d", 0, 2.5), kOfxStatOK);
  EXPECT_EQ(suite->propSetString(h(), "s", 0, "hello"), kOfxStatOK);
  EXPECT_EQ(suite->propSetPointer(h(), "p", 0, &marker), kOfxStatOK);

  int i = 0;
  double d = 0;
  char* s = nullptr;
  void* p = nullptr;
  EXPECT_EQ(suite->propGetInt(h(), "i", 1, &i), kOfxStatOK);
  EXPECT_EQ(suite->propGetDouble(h(), "d", 0, &d), kOfxStatOK);
  EXPECT_EQ(suite->propGetString(h(), "s", 0, &s), kOfxStatOK);
  EXPECT_EQ(suite->propGetPointer(h(), "p", 0, &p), kOfxStatOK);
  EXPECT_EQ(i, 42);
  EXPECT_EQ(d, 2.5);
  EXPECT_STREQ(s, "hello");
  EXPECT_EQ(p, &marker);

  int both[2] = {};
  EXPECT_EQ(suite->propGetIntN(h(), "i", 2, both), kOfxStatOK);
  EXPECT_EQ(both[0], 1);
  const int fresh[2] = {5, 6};
  // The N setter replaces both values at once, so index 1 now reads 6.
  EXPECT_EQ(suite->propSetIntN(h(), "i", 2, fresh), kOfxStatOK);
  EXPECT_EQ(set->getInt("i", 1), 6);
}

TEST_F(PropertySuite, ErrorStatuses) {
  int i = 0;
  double d = 0;
  int three[3] = {};
  struct Case { const char* what; OfxStatus actual, expected; };
  // Every call runs while the array is built, before any check, and each must fail; "variable gap"
  // fails because writing index 1 of the empty list would leave index 0 unset.
  const Case cases[] = {
      {"unknown property", suite->propGetInt(h(), "nope", 0, &i), kOfxStatErrUnknown},
      {"unknown on set", suite->propSetInt(h(), "nope", 0, 1), kOfxStatErrUnknown},
      {"dimension of unknown", suite->propGetDimension(h(), "nope", &i), kOfxStatErrUnknown},
      {"index past fixed end", suite->propGetInt(h(), "i", 2, &i), kOfxStatErrBadIndex},
      {"set past fixed end", suite->propSetInt(h(), "i", 2, 1), kOfxStatErrBadIndex},
      {"negative index", suite->propGetInt(h(), "i", -1, &i), kOfxStatErrBadIndex},
      {"N past end", suite->propGetIntN(h(), "i", 3, three), kOfxStatErrBadIndex},
      {"variable gap", suite->propSetString(h(), "list", 1, "a"), kOfxStatErrBadIndex},
      {"int as double", suite->propGetDouble(h(), "i", 0, &d), kOfxStatErrValue},
      {"double set as int", suite->propSetInt(h(), "d", 0, 1), kOfxStatErrValue},
      {"host-only", suite->propSetInt(h(), "fixed", 0, 1), kOfxStatErrValue},
      {"null out pointer", suite->propGetInt(h(), "i", 0, nullptr), kOfxStatErrValue},
      {"null string", suite->propSetString(h(), "s", 0, nullptr), kOfxStatErrValue},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
  EXPECT_EQ(set->getInt("i", 0), 1) << "failed calls change nothing";
}

TEST_F(PropertySuite, HandlesAreCheckedNotDereferenced) {
  int i = 0;
  int local = 0;
  // A null pointer, a stack address and the handle of a destroyed set are all refused as bad
  // handles.
  EXPECT_EQ(suite->propGetInt(nullptr, "i", 0, &i), kOfxStatErrBadHandle);
  EXPECT_EQ(suite->propGetInt(reinterpret_cast<OfxPropertySetHandle>(&local), "i", 0, &i), kOfxStatErrBadHandle);
  const OfxPropertySetHandle stale = h();
  set.reset();
  EXPECT_EQ(suite->propSetInt(stale, "i", 0, 1), kOfxStatErrBadHandle);
  EXPECT_EQ(suite->propReset(stale, "i"), kOfxStatErrBadHandle);
}

TEST_F(PropertySuite, VariableDimensionGrowsResetsAndReportsItsSize) {
  // Writing at the current length appends: index 0 and then index 1 make a list of two.
  EXPECT_EQ(suite->propSetString(h(), "list", 0, "a"), kOfxStatOK);
  EXPECT_EQ(suite->propSetString(h(), "list", 1, "b"), kOfxStatOK);
  int n = 0;
  EXPECT_EQ(suite->propGetDimension(h(), "list", &n), kOfxStatOK);
  EXPECT_EQ(n, 2);
  const char* three[] = {"x", "y", "z"};
  // The N setter on a variable property sets its length to N, and propReset empties it to
  // dimension 0.
  EXPECT_EQ(suite->propSetStringN(h(), "list", 3, three), kOfxStatOK);
  EXPECT_EQ(set->getStrings("list"), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(suite->propReset(h(), "list"), kOfxStatOK);
  EXPECT_EQ(set->dimension("list"), 0);
}

TEST_F(PropertySuite, ReturnedStringOutlivesOtherCalls) {
  char* s = nullptr;
  ASSERT_EQ(suite->propGetString(h(), "s", 0, &s), kOfxStatOK);
  // A hundred appends to another property must not move or free the string returned earlier.
  for (int k = 0; k < 100; ++k) suite->propSetString(h(), "list", k, "filler");
  EXPECT_STREQ(s, "x");
}

TEST(HostProperties, DescribeTheHostAndRefuseWrites) {
  ofxhost::HostOptions options;
  options.name = "uk.ltd.example";
  options.label = "Example";
  options.background = true;
  ofxhost::Host host(options);
  auto* suite = static_cast<const OfxPropertySuiteV1*>(host.fetchSuite(kOfxPropertySuite, 1));
  // The host handle passed to plug-ins doubles as the host's property set.
  OfxPropertySetHandle props = host.ofxHost()->host;
  char* name = nullptr;
  int background = 0;
  EXPECT_EQ(suite->propGetString(props, kOfxPropName, 0, &name), kOfxStatOK);
  EXPECT_STREQ(name, "uk.ltd.example");
  EXPECT_EQ(suite->propGetInt(props, "OfxImageEffectHostPropIsBackground", 0, &background), kOfxStatOK);
  EXPECT_EQ(background, 1);
  // Host properties are read-only through the suite.
  EXPECT_EQ(suite->propSetString(props, kOfxPropName, 0, "x"), kOfxStatErrValue);
  // Unknown suite names and unsupported versions give null, and repeated fetches return the same
  // table.
  EXPECT_EQ(host.fetchSuite("NoSuchSuite", 1), nullptr);
  EXPECT_EQ(host.fetchSuite(kOfxPropertySuite, 2), nullptr);
  EXPECT_EQ(host.fetchSuite(kOfxPropertySuite, 1), suite) << "repeated fetches give the same table";
}

// A misspelt property is refused; a strict host also keeps its name, so that a plug-in that only
// tries to set it (and ignores the refusal) still fails a test.
TEST(StrictHost, KeepsTheUnknownPropertyNamesAPluginWrites) {
  // Both modes refuse the misspelt set calls; only strict mode records their names, in call order,
  // and the failed get is never recorded.
  for (const bool strict : {false, true}) {
    ofxhost::HostOptions options;
    options.strict = strict;
    ofxhost::Host host(options);
    const auto* suite = static_cast<const OfxPropertySuiteV1*>(host.fetchSuite(kOfxPropertySuite, 1));
    ASSERT_NE(suite, nullptr);
    PropertySet set("test");
    set.defString("OfxImageClipPropPreferredColourspaces_Source", {}, Access::PluginWrites, true);
    EXPECT_EQ(suite->propSetString(set.handle(), "OfxImageClipPropPreferredColourspaces_Source", 0, "ACEScct"),
              kOfxStatOK);
    EXPECT_EQ(suite->propSetString(set.handle(), "OfxImageClipPropPreferredColourspaces", 0, "ACEScct"),
              kOfxStatErrUnknown);
    const double values[] = {1.0};
    EXPECT_EQ(suite->propSetDoubleN(set.handle(), "OfxImageEffectPropRenderScal", 1, values), kOfxStatErrUnknown);
    char* text = nullptr;
    EXPECT_EQ(suite->propGetString(set.handle(), "OfxImageClipPropColourspace", 0, &text), kOfxStatErrUnknown);
    const std::vector<std::string> expected =
        strict ? std::vector<std::string>{"OfxImageClipPropPreferredColourspaces", "OfxImageEffectPropRenderScal"}
               : std::vector<std::string>{};
    EXPECT_EQ(host.unknownProperties(), expected) << (strict ? "strict" : "lenient");
  }
}
