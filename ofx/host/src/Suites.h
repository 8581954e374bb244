#pragma once

// The suite tables this host hands out through fetchSuite.

namespace ofxhost::detail {

const void* propertySuiteV1();
const void* parameterSuiteV1();
const void* imageEffectSuiteV1();
const void* memorySuiteV1();
const void* multiThreadSuiteV1();
const void* messageSuiteV1();
const void* messageSuiteV2();
const void* progressSuiteV1();
const void* progressSuiteV2();
const void* filmLightSuiteV1();

}  // namespace ofxhost::detail
