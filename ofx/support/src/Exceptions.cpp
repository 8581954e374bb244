/*
 * Turns host status codes into C++ exceptions: an out-of-memory status is rethrown as
 * std::bad_alloc, and every other failure becomes Exception::Suite carrying the status.
 */
#include "ofxs/Exceptions.h"

#include <new>

namespace OFX {

// An empty message is replaced with "status " followed by the number, so the stored text is never
// blank.
Exception::Suite::Suite(OfxStatus status, std::string message)
    : status_(status), message_(message.empty() ? "status " + std::to_string(status) : std::move(message)) {}

void throwSuiteStatusException(OfxStatus status) {
    if (status == kOfxStatErrMemory) throw std::bad_alloc();
    throw Exception::Suite(status);
}

void throwHostMissingSuiteException(const std::string& suiteName) {
    throw Exception::HostInadequate("host has no suite " + suiteName);
}

// Returns quietly on kOfxStatOK. A failure message names both the call and its subject, in the
// form "clipDefine failed for 'name' with status N".
void checkStatus(OfxStatus status, const char* call, const std::string& subject) {
    if (status == kOfxStatOK) return;
    if (status == kOfxStatErrMemory) throw std::bad_alloc();
    throw Exception::Suite(status, std::string(call) + " failed for '" + subject + "' with status " +
                                       std::to_string(status));
}

}  // namespace OFX
