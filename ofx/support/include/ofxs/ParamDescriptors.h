#pragma once
#include <string>
#include <vector>

#include "ofxs/Enums.h"
#include "ofxs/PropertySet.h"

namespace OFX {

class GroupParamDescriptor;

// Parameters as the plug-in declares them in describe-in-context. Owned by the
// ImageEffectDescriptor that defined them.
class ParamDescriptor {
public:
    ParamDescriptor(std::string name, ParamTypeEnum type, OfxPropertySetHandle properties);
    virtual ~ParamDescriptor() = default;
    ParamDescriptor(const ParamDescriptor&) = delete;
    ParamDescriptor& operator=(const ParamDescriptor&) = delete;

    const std::string& getName() const { return name_; }
    ParamTypeEnum getType() const { return type_; }
    const PropertySet& getPropertySet() const { return properties_; }

    void setLabel(const std::string& label);  // label, short and long label alike
    void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
    void setHint(const std::string& hint);
    void setScriptName(const std::string& scriptName);
    void setParent(const GroupParamDescriptor& group);
    void setIsSecret(bool secret);
    void setEnabled(bool enabled);
    void setEvaluateOnChange(bool evaluate);
    void setCanUndo(bool canUndo);
    void setIsPersistent(bool persistent);

protected:
    PropertySet properties_;

private:
    std::string name_;
    ParamTypeEnum type_;
};

class ValueParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
    void setAnimates(bool animates);
};

// Always carries both a range and a display range: some hosts clamp values to whichever of the
// two is missing. Until the plug-in sets a display range it follows the range.
class DoubleParamDescriptor : public ValueParamDescriptor {
public:
    DoubleParamDescriptor(std::string name, OfxPropertySetHandle properties);
    void setDefault(double value);
    void setRange(double min, double max);
    void setDisplayRange(double min, double max);
    void setIncrement(double increment);
    void setDigits(int digits);
    void setDoubleType(DoubleTypeEnum type);

private:
    bool displayRangeSet_ = false;
};

class IntParamDescriptor : public ValueParamDescriptor {
public:
    IntParamDescriptor(std::string name, OfxPropertySetHandle properties);
    void setDefault(int value);
    void setRange(int min, int max);
    void setDisplayRange(int min, int max);

private:
    bool displayRangeSet_ = false;
};

class BooleanParamDescriptor : public ValueParamDescriptor {
public:
    using ValueParamDescriptor::ValueParamDescriptor;
    void setDefault(bool value);
};

class StringParamDescriptor : public ValueParamDescriptor {
public:
    using ValueParamDescriptor::ValueParamDescriptor;
    void setDefault(const std::string& value);
    void setStringType(StringTypeEnum type);
    void setFilePathExists(bool mustExist);
};

class ChoiceParamDescriptor : public ValueParamDescriptor {
public:
    using ValueParamDescriptor::ValueParamDescriptor;
    void appendOption(const std::string& label);
    void resetOptions();
    int getNOptions() const { return static_cast<int>(labels_.size()); }
    void setDefault(int index);

private:
    std::vector<std::string> labels_;
};

// A choice stored by key (OpenFX 1.5). On hosts without that type it is declared as an ordinary
// choice; the keys stay with the support layer, so the plug-in still reads and writes keys.
class StrChoiceParamDescriptor : public ValueParamDescriptor {
public:
    StrChoiceParamDescriptor(std::string name, OfxPropertySetHandle properties, bool native);
    void appendOption(const std::string& key, const std::string& label);
    void resetOptions();
    void setDefault(const std::string& key);
    bool isNative() const { return native_; }

private:
    void publishOptions();
    void publishDefault();
    bool native_;
    std::vector<std::string> keys_;
    std::vector<std::string> labels_;
    std::string defaultKey_;
};

class PushButtonParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
};

class GroupParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
    void setOpen(bool open);
};

class PageParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
    void addChild(const ParamDescriptor& child);
    void addRowSkip();
    void addColumnSkip();
    const std::vector<std::string>& getChildren() const { return children_; }

private:
    void append(const std::string& child);
    std::vector<std::string> children_;
};

}  // namespace OFX
