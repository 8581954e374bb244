#pragma once
#include <exception>
#include <string>

#include "ofxs/CApi.h"

// Failures inside the plug-in travel as these exceptions; the main entry turns each into an
// OpenFX status (see Private::guardedCall) so none ever reaches the host.
namespace OFX::Exception {

// A suite call answered with a failure status, or the plug-in wants the action to end with one.
class Suite : public std::exception {
public:
    explicit Suite(OfxStatus status, std::string message = {});
    OfxStatus status() const noexcept { return status_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    OfxStatus status_;
    std::string message_;
};

// A plain failure (kOfxStatFailed) with a message for the support log.
class Failed : public Suite {
public:
    explicit Failed(const std::string& message) : Suite(kOfxStatFailed, message) {}
};

// The host lacks a suite or feature the plug-in cannot work without.
class HostInadequate : public std::exception {
public:
    explicit HostInadequate(std::string what) : what_(std::move(what)) {}
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

// The host does not know a property (kOfxStatErrUnknown).
class PropertyUnknownToHost : public std::exception {
public:
    explicit PropertyUnknownToHost(std::string property) : property_(std::move(property)) {}
    const char* what() const noexcept override { return property_.c_str(); }

private:
    std::string property_;
};

// The host refused a property value or type (kOfxStatErrValue).
class PropertyValueIllegalToHost : public std::exception {
public:
    explicit PropertyValueIllegalToHost(std::string property) : property_(std::move(property)) {}
    const char* what() const noexcept override { return property_.c_str(); }

private:
    std::string property_;
};

// The plug-in asked for a parameter, clip or property of the wrong kind.
class TypeRequest : public std::exception {
public:
    explicit TypeRequest(std::string what) : what_(std::move(what)) {}
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

}  // namespace OFX::Exception

namespace OFX {

// Ends the current action with the given status.
[[noreturn]] void throwSuiteStatusException(OfxStatus status);
[[noreturn]] void throwHostMissingSuiteException(const std::string& suiteName);

// Throws Exception::Suite (or std::bad_alloc for kOfxStatErrMemory) when status is not OK.
void checkStatus(OfxStatus status, const char* call, const std::string& subject);

}  // namespace OFX
