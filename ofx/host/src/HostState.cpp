/*
 * Keeps a registry of live HostState objects so C entry points, which carry only a host
 * property-set handle, can find their host again, and serves suites by name and version. The
 * constructor builds the host properties, plus FilmLight process properties when that option is
 * set, wires ofxHost, and only then registers the host; the destructor unregisters it. latest and
 * latestFilmLight pick the most recently constructed host that is still alive. Messages and
 * unknown-property names are appended under the state mutex.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "Guard.h"
#include "Schemas.h"
#include "State.h"
#include "Suites.h"
#include "ofxFilmLight.h"
#include "ofxImageEffect.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxParam.h"
#include "ofxProgress.h"
#include "ofxProperty.h"

namespace ofxhost::detail {

namespace {

// Never destroyed, like the handle tables.
std::mutex& hostsMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<HostState*>& liveHosts() {
  static auto* hosts = new std::vector<HostState*>;
  return *hosts;
}

// This is a C entry point, so any exception becomes nullptr, as does a handle that matches no live
// host.
const void* fetchSuiteEntry(OfxPropertySetHandle host, const char* name, int version) {
  try {
    HostState* h = HostState::fromHostProperties(host);
    return h ? h->fetchSuite(name, version) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

// makeHostProperties reads the options member, so options must be declared before props for this
// initialiser list to see a built value.
HostState::HostState(HostOptions opts) : options(std::move(opts)), props(makeHostProperties(options)) {
  if (options.filmLight) filmLightProcess = makeFilmLightProcessProperties(options);
  ofxHost.host = props->handle();
  ofxHost.fetchSuite = fetchSuiteEntry;
  // Registration comes after ofxHost is wired, so a lookup through the registry never finds a host
  // that is half set up.
  std::lock_guard lock(hostsMutex());
  liveHosts().push_back(this);
}

HostState::~HostState() {
  std::lock_guard lock(hostsMutex());
  std::erase(liveHosts(), this);
}

// This is a linear scan that compares each live host's property handle with the one given.
HostState* HostState::fromHostProperties(OfxPropertySetHandle handle) {
  std::lock_guard lock(hostsMutex());
  for (HostState* h : liveHosts())
    if (h->props->handle() == handle) return h;
  return nullptr;
}

HostState* HostState::latest() {
  std::lock_guard lock(hostsMutex());
  return liveHosts().empty() ? nullptr : liveHosts().back();
}

HostState* HostState::latestFilmLight() {
  std::lock_guard lock(hostsMutex());
  auto& hosts = liveHosts();
  // The search runs newest first; with hosts [A with filmLight, B without] it returns A, and with
  // no FilmLight host it returns nullptr.
  auto it = std::find_if(hosts.rbegin(), hosts.rend(), [](const HostState* h) { return h->options.filmLight; });
  return it == hosts.rend() ? nullptr : *it;
}

const void* HostState::fetchSuite(const char* name, int version) const {
  if (name == nullptr) return nullptr;
  struct Entry {
    const char* name;
    int version;
    const void* (*suite)();
    // Optional entries are withheld from hosts built with options.minimal.
    bool optional;
  };
  static const Entry entries[] = {
      {kOfxPropertySuite, 1, propertySuiteV1, false},
      {kOfxParameterSuite, 1, parameterSuiteV1, false},
      {kOfxImageEffectSuite, 1, imageEffectSuiteV1, false},
      {kOfxMemorySuite, 1, memorySuiteV1, false},
      {kOfxMultiThreadSuite, 1, multiThreadSuiteV1, false},
      {kOfxMessageSuite, 1, messageSuiteV1, false},
      {kOfxMessageSuite, 2, messageSuiteV2, true},
      {kOfxProgressSuite, 1, progressSuiteV1, true},
      {kOfxProgressSuite, 2, progressSuiteV2, true},
  };
  // The FilmLight suite is checked before the table and is served only at version 1, and only when
  // options.filmLight is set.
  if (options.filmLight && version == 1 && std::strcmp(name, kOfxFilmLightSuite) == 0) return filmLightSuiteV1();
  for (const Entry& e : entries)
    if (e.version == version && std::strcmp(e.name, name) == 0 && !(e.optional && options.minimal)) return e.suite();
  return nullptr;
}

void HostState::recordMessage(Message message) {
  std::lock_guard lock(mutex);
  messages.push_back(std::move(message));
}

void HostState::recordUnknownProperty(const char* name) {
  // Without strict mode, or with a null name, nothing is recorded.
  if (!options.strict || name == nullptr) return;
  std::lock_guard lock(mutex);
  unknownProperties.emplace_back(name);
}

}  // namespace ofxhost::detail
