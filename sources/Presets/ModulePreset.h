#pragma once
// The look values of one module (or, for "global", of the instance's own switches): one member
// per parameter that is in the module's table with its preset flag set and whose name begins
// with the module's name.

#include "Framework/IParamValueStore.h"
#include "Xml/Serializable.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vexa {

// A value read from a preset, checked against its parameter and ready to be set.
struct PresetValue {
    std::string name;
    ParamValue value;
};

class ModulePreset final : public xmls::Serializable {
public:
    // `type`: the module name, or "global".
    explicit ModulePreset(std::string type);

    // The name given at construction; type() follows what a file states once read.
    const std::string& moduleName() const { return m_moduleName; }

    // Creates and registers one member per taking-part parameter with its current value: text
    // members (string, string choice, double), then integer members (integer, choice), then
    // boolean members, each group in the store's order. Called once per object.
    void captureParams(const IParamValueStore& store);
    // Rewrites every member's text from the current values.
    void refreshFromParams(const IParamValueStore& store);

    // The values this preset would set: every member except names containing "_preset", read
    // as its parameter's kind, numbers clamped to the parameter's range. Throws PresetError
    // (naming the parameter) for a number that cannot be read or is not finite, a choice index
    // outside the options and a string-choice key that is not an option. Nothing is set.
    std::vector<PresetValue> readValues(const IParamValueStore& store) const;
    // Sets what readValues gives; throws before setting anything when a value is refused.
    void applyToParams(IParamValueStore& store) const;

    // The member text stored for a parameter; nullptr when the preset has none.
    const std::string* textOf(const std::string& name) const;

private:
    bool takesPart(const std::string& name) const;
    std::string textOfValue(const IParamValueStore& store, const std::string& name, int type) const;

    struct Entry {
        std::string name;
        int type = 0; // the store's numbering: 0 double, 1 integer, 2 boolean, 3 string, 4 choice, 5 string choice
    };
    std::string m_moduleName;
    std::vector<Entry> m_entries; // in registration order
    // Node-based maps: the members stay where the member list refers to them.
    std::unordered_map<std::string, xmls::xString> m_texts;
    std::unordered_map<std::string, xmls::xInt> m_integers;
    std::unordered_map<std::string, xmls::xBool> m_booleans;
};

} // namespace Vexa
