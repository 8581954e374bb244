#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "ofxs/Enums.h"
#include "ofxs/PropertySet.h"

namespace OFX {

// Parameters of an effect instance, fetched through its ParamSet, which owns them.
// Reads and writes go through the host's parameter suite; a refused call throws
// Exception::Suite with the host's status.
class Param {
public:
    Param(std::string name, ParamTypeEnum type, OfxParamHandle handle, OfxPropertySetHandle properties);
    virtual ~Param() = default;
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    const std::string& getName() const { return name_; }
    ParamTypeEnum getType() const { return type_; }
    OfxParamHandle getHandle() const { return handle_; }
    const PropertySet& getPropertySet() const { return properties_; }

    std::string getLabel() const;
    std::string getHint() const;
    bool getIsEnable() const;
    bool getIsSecret() const;
    void setLabel(const std::string& label);
    void setHint(const std::string& hint);
    void setEnabled(bool enabled);
    void setIsSecret(bool secret);

protected:
    void check(OfxStatus status, const char* call) const;

    OfxParamHandle handle_;
    PropertySet properties_;

private:
    std::string name_;
    ParamTypeEnum type_;
};

class ValueParam : public Param {
public:
    using Param::Param;
    unsigned int getNumKeys() const;
    double getKeyTime(unsigned int nthKey) const;
    void deleteKeyAtTime(double time);
    void deleteAllKeys();
    bool getIsAnimating() const;

protected:
    template <class T>
    T valueOf() const;
    template <class T>
    T valueAt(double time) const;
    template <class T>
    void assign(T value);
    template <class T>
    void assignAt(double time, T value);
};

class DoubleParam : public ValueParam {
public:
    using ValueParam::ValueParam;
    double getValue() const;
    double getValueAtTime(double time) const;
    void setValue(double value);
    void setValueAtTime(double time, double value);
    double getDefault() const;
    void getRange(double& min, double& max) const;
    void getDisplayRange(double& min, double& max) const;
};

class IntParam : public ValueParam {
public:
    using ValueParam::ValueParam;
    int getValue() const;
    int getValueAtTime(double time) const;
    void setValue(int value);
    void setValueAtTime(double time, int value);
    int getDefault() const;
    void getRange(int& min, int& max) const;
    void getDisplayRange(int& min, int& max) const;
};

class BooleanParam : public ValueParam {
public:
    using ValueParam::ValueParam;
    bool getValue() const;
    bool getValueAtTime(double time) const;
    void setValue(bool value);
    void setValueAtTime(double time, bool value);
    bool getDefault() const;
};

class StringParam : public ValueParam {
public:
    using ValueParam::ValueParam;
    std::string getValue() const;
    std::string getValueAtTime(double time) const;
    void setValue(const std::string& value);
    void setValueAtTime(double time, const std::string& value);
    std::string getDefault() const;
};

// Values are option indices.
class ChoiceParam : public ValueParam {
public:
    using ValueParam::ValueParam;
    int getValue() const;
    int getValueAtTime(double time) const;
    void setValue(int index);
    void setValueAtTime(double time, int index);
    int getDefault() const;
    int getNOptions() const;
    std::string getOptionLabel(int index) const;
    void appendOption(const std::string& label);
    void resetOptions(const std::vector<std::string>& labels = {});
};

// Values are option keys, whether the host stores the key (OpenFX 1.5 string choice) or, on
// older hosts, the index of an ordinary choice that the layer maps back to the key.
class StrChoiceParam : public ValueParam {
public:
    StrChoiceParam(std::string name, OfxParamHandle handle, OfxPropertySetHandle properties,
                   bool native, std::vector<std::string> keys);
    bool isNative() const { return native_; }
    std::string getValue() const;
    std::string getValueAtTime(double time) const;
    // Throws Exception::Suite(kOfxStatErrValue) for a key that is not an option.
    void setValue(const std::string& key);
    void setValueAtTime(double time, const std::string& key);
    std::string getDefault() const;
    int getNOptions() const;
    std::vector<std::string> getKeys() const;
    // Replaces the option list; labels and keys pair up by position.
    void resetOptions(const std::vector<std::string>& keys, const std::vector<std::string>& labels);

private:
    std::string keyAt(int index) const;
    int indexOf(const std::string& key) const;
    bool native_;
    mutable std::mutex keysMutex_;  // render threads read keys while the main thread may reset them
    std::vector<std::string> keys_;
};

class PushButtonParam : public Param {
public:
    using Param::Param;
};

class GroupParam : public Param {
public:
    using Param::Param;
    bool getIsOpen() const;
    void setOpen(bool open);
};

class PageParam : public Param {
public:
    using Param::Param;
};

}  // namespace OFX
