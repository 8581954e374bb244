#pragma once
#include "ofxs/CApi.h"

namespace OFX {

// Any suite the host offers, for the optional ones the layer does not wrap. Returns nullptr
// when the host lacks it and optional is true; throws Exception::HostInadequate otherwise.
const void* fetchSuite(const char* suiteName, int suiteVersion, bool optional = false);

namespace Private {

struct Suites {
    const OfxPropertySuiteV1* property = nullptr;
    const OfxParameterSuiteV1* parameter = nullptr;
    const OfxImageEffectSuiteV1* imageEffect = nullptr;
    const OfxMemorySuiteV1* memory = nullptr;
    const OfxMultiThreadSuiteV1* multiThread = nullptr;
    const OfxMessageSuiteV1* message = nullptr;
    const OfxMessageSuiteV2* messageV2 = nullptr;  // optional: persistent messages
};

void setHost(OfxHost* host);
OfxHost* host();
// Fetches every suite the layer needs; throws Exception::HostInadequate naming a missing one.
void fetchSuites();
// Installs suites directly; lets tests drive the wrappers with a hand-made suite table.
void setSuites(const Suites& suites);

// Each throws Exception::HostInadequate when the suite is missing, so that a call before the
// load action fails cleanly instead of dereferencing nothing.
const OfxPropertySuiteV1& propertySuite();
const OfxParameterSuiteV1& parameterSuite();
const OfxImageEffectSuiteV1& imageEffectSuite();
const OfxMemorySuiteV1& memorySuite();
const OfxMultiThreadSuiteV1& multiThreadSuite();
const OfxMessageSuiteV1& messageSuite();
const OfxMessageSuiteV2* messageSuiteV2();

}  // namespace Private
}  // namespace OFX
