#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ofxs/Params.h"

namespace OFX {

// The parameters of one effect instance. Fetching the same name twice gives the same object;
// fetching it as the wrong kind throws Exception::TypeRequest, a name the host does not know
// throws Exception::Suite.
class ParamSet {
public:
    explicit ParamSet(OfxParamSetHandle handle);
    virtual ~ParamSet();
    ParamSet(const ParamSet&) = delete;
    ParamSet& operator=(const ParamSet&) = delete;

    OfxParamSetHandle getParamSetHandle() const { return handle_; }
    bool paramExists(const std::string& name) const;
    ParamTypeEnum getParamType(const std::string& name) const;

    DoubleParam* fetchDoubleParam(const std::string& name);
    IntParam* fetchIntParam(const std::string& name);
    BooleanParam* fetchBooleanParam(const std::string& name);
    StringParam* fetchStringParam(const std::string& name);
    ChoiceParam* fetchChoiceParam(const std::string& name);
    StrChoiceParam* fetchStrChoiceParam(const std::string& name);
    PushButtonParam* fetchPushButtonParam(const std::string& name);
    GroupParam* fetchGroupParam(const std::string& name);
    PageParam* fetchPageParam(const std::string& name);

    // Groups the following writes into one undo step; every begin needs its end.
    void beginEditBlock(const std::string& name);
    void endEditBlock();

private:
    Param& fetch(const std::string& name, ParamTypeEnum wanted);
    std::unique_ptr<Param> create(const std::string& name, ParamTypeEnum wanted);

    OfxParamSetHandle handle_;
    mutable std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Param>> params_;
};

// An edit block that closes on every way out of the scope, exceptions included.
class ParamEditBlock {
public:
    ParamEditBlock(ParamSet& params, const std::string& name);
    ~ParamEditBlock();
    ParamEditBlock(const ParamEditBlock&) = delete;
    ParamEditBlock& operator=(const ParamEditBlock&) = delete;

private:
    ParamSet& params_;
};

namespace Private {
// Option keys of string choices declared as ordinary choices, by parameter name, so instances
// can map indices back to keys.
void rememberFallbackKeys(const std::string& paramName, const std::vector<std::string>& keys);
bool fallbackKeys(const std::string& paramName, std::vector<std::string>& keys);
}  // namespace Private

}  // namespace OFX
