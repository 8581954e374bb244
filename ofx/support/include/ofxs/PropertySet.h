#pragma once
#include <string>
#include <vector>

#include "ofxs/CApi.h"

namespace OFX {

// A host property set. Getters copy strings at once: the host keeps them valid only until the
// next OpenFX call. A failing call throws Exception::PropertyUnknownToHost (unknown property),
// Exception::PropertyValueIllegalToHost (wrong type or value), std::bad_alloc, or
// Exception::Suite with the host's status.
class PropertySet {
public:
    explicit PropertySet(OfxPropertySetHandle handle = nullptr) : handle_(handle) {}
    OfxPropertySetHandle handle() const { return handle_; }
    bool isValid() const { return handle_ != nullptr; }

    void propSetInt(const char* name, int value, int index = 0) const;
    void propSetDouble(const char* name, double value, int index = 0) const;
    void propSetString(const char* name, const std::string& value, int index = 0) const;
    void propSetPointer(const char* name, void* value, int index = 0) const;
    void propSetIntN(const char* name, const std::vector<int>& values) const;
    void propSetDoubleN(const char* name, const std::vector<double>& values) const;
    void propSetStringN(const char* name, const std::vector<std::string>& values) const;

    int propGetInt(const char* name, int index = 0) const;
    double propGetDouble(const char* name, int index = 0) const;
    std::string propGetString(const char* name, int index = 0) const;
    void* propGetPointer(const char* name, int index = 0) const;
    std::vector<int> propGetIntN(const char* name) const;
    std::vector<double> propGetDoubleN(const char* name) const;
    std::vector<std::string> propGetStringN(const char* name) const;
    int propGetDimension(const char* name) const;
    void propReset(const char* name) const;

    // For optional properties: the fallback when the host does not answer, never a throw.
    int propGetIntOr(const char* name, int fallback, int index = 0) const noexcept;
    double propGetDoubleOr(const char* name, double fallback, int index = 0) const noexcept;
    std::string propGetStringOr(const char* name, const std::string& fallback, int index = 0) const;
    void* propGetPointerOr(const char* name, void* fallback, int index = 0) const noexcept;
    // Flags that hosts send either as the strings "true"/"false" or as 0/1 integers.
    bool propGetFlagOr(const char* name, bool fallback) const noexcept;
    // Sets and reports whether the host took the value.
    bool propTrySetInt(const char* name, int value, int index = 0) const noexcept;
    bool propTrySetString(const char* name, const char* value, int index = 0) const noexcept;

private:
    OfxPropertySetHandle handle_;
};

// The exception a failed property call turns into (nothing for kOfxStatOK).
void throwPropertyStatus(OfxStatus status, const char* property);

}  // namespace OFX
