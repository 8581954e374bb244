/*
 * Keeps the host pointer and a table of the suites fetched from it as process-wide state, and
 * hands each suite out by reference. setHost must run before fetchSuites. fetchSuites asks the
 * host for each suite at version 1, and for the message suite also at version 2 as optional. It
 * assigns the table only after every fetch has returned, so a required suite that is missing is
 * reported before the old table is replaced. Each required accessor reports a null entry through
 * throwHostMissingSuiteException; messageSuiteV2 returns its entry as it is, null included.
 */
#include "ofxs/Suites.h"

#include <string>

#include "ofxs/Exceptions.h"

namespace OFX {
namespace Private {
namespace {

// Both start empty, so every required accessor finds a null entry until setHost and fetchSuites
// have run.
OfxHost* gHost = nullptr;
Suites gSuites;

template <class Suite>
const Suite& required(const Suite* suite, const char* name) {
    if (!suite) throwHostMissingSuiteException(name);
    return *suite;
}

}  // namespace

// Only stores the pointer; no suite is fetched until fetchSuites runs.
void setHost(OfxHost* host) { gHost = host; }
OfxHost* host() { return gHost; }

void fetchSuites() {
    Suites s;
    s.property = static_cast<const OfxPropertySuiteV1*>(fetchSuite(kOfxPropertySuite, 1));
    s.parameter = static_cast<const OfxParameterSuiteV1*>(fetchSuite(kOfxParameterSuite, 1));
    s.imageEffect = static_cast<const OfxImageEffectSuiteV1*>(fetchSuite(kOfxImageEffectSuite, 1));
    s.memory = static_cast<const OfxMemorySuiteV1*>(fetchSuite(kOfxMemorySuite, 1));
    s.multiThread = static_cast<const OfxMultiThreadSuiteV1*>(fetchSuite(kOfxMultiThreadSuite, 1));
    s.message = static_cast<const OfxMessageSuiteV1*>(fetchSuite(kOfxMessageSuite, 1));
    s.messageV2 = static_cast<const OfxMessageSuiteV2*>(fetchSuite(kOfxMessageSuite, 2, true));
    gSuites = s;
}

// Installs a table directly, without asking the host; any entry left null is reported as missing
// by its accessor.
void setSuites(const Suites& suites) { gSuites = suites; }

const OfxPropertySuiteV1& propertySuite() { return required(gSuites.property, kOfxPropertySuite); }
const OfxParameterSuiteV1& parameterSuite() { return required(gSuites.parameter, kOfxParameterSuite); }
const OfxImageEffectSuiteV1& imageEffectSuite() { return required(gSuites.imageEffect, kOfxImageEffectSuite); }
const OfxMemorySuiteV1& memorySuite() { return required(gSuites.memory, kOfxMemorySuite); }
const OfxMultiThreadSuiteV1& multiThreadSuite() { return required(gSuites.multiThread, kOfxMultiThreadSuite); }
const OfxMessageSuiteV1& messageSuite() { return required(gSuites.message, kOfxMessageSuite); }
const OfxMessageSuiteV2* messageSuiteV2() { return gSuites.messageV2; }

}  // namespace Private

const void* fetchSuite(const char* suiteName, int suiteVersion, bool optional) {
    OfxHost* host = Private::host();
    // With no host, or a host without a fetchSuite callback, the suite counts as absent. An absent
    // optional suite returns null; an absent required one is reported with its name and version.
    const void* suite = (host && host->fetchSuite) ? host->fetchSuite(host->host, suiteName, suiteVersion) : nullptr;
    if (!suite && !optional) throwHostMissingSuiteException(std::string(suiteName) + " version " + std::to_string(suiteVersion));
    return suite;
}

}  // namespace OFX
