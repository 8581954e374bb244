/*
 * Implements IParamValueStore over a vector of FakeParam records, so preset code can run without a
 * host. Every getter finds its parameter through at(), a linear name search that throws on an
 * unknown name. Setters go through set(), which ignores unknown names and counts each write, so a
 * test can prove a refused apply wrote nothing. listNames and forEachPresetValue walk the vector
 * in insertion order, and the latter passes on only records flagged for presets.
 */
#pragma once
// A parameter store without a host: named values with their kind, range, options and preset
// flag, in insertion order.
#include "Framework/IParamValueStore.h"

#include <limits>
#include <map>
#include <stdexcept>

namespace presettest {

using Vexa::ParamValue;

struct FakeParam {
    // By default a parameter takes part in presets, has an unbounded range and has no options.
    FakeParam(std::string n, int t, ParamValue v, bool preset = true,
              double lo = -std::numeric_limits<double>::infinity(),
              double hi = std::numeric_limits<double>::infinity(), std::vector<std::string> opts = {})
        : name(std::move(n)), type(t), value(std::move(v)), inPreset(preset), min(lo), max(hi), options(std::move(opts))
    {
    }
    std::string name;
    int type = 0; // the store's numbering
    // Getters read this with std::get, so asking for the wrong kind throws std::bad_variant_access
    // instead of converting.
    ParamValue value;
    bool inPreset = true;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    std::vector<std::string> options;
};

class FakeParamStore final : public Vexa::IParamValueStore {
public:
    explicit FakeParamStore(std::vector<FakeParam> params) : m_params(std::move(params)) {}

    // With duplicate names, the first record wins. An unknown name throws, unlike set, which
    // ignores it.
    FakeParam& at(const std::string& name)
    {
        for (auto& p : m_params)
            if (p.name == name)
                return p;
        throw std::runtime_error("Param not found: " + name);
    }
    // Shares the search with the non-const overload rather than repeating it.
    const FakeParam& at(const std::string& name) const { return const_cast<FakeParamStore*>(this)->at(name); }
    // Counts only writes that reached an existing parameter.
    int writes() const { return m_writes; }

    double getDouble(const std::string& n) const override { return std::get<double>(at(n).value); }
    std::int32_t getInt(const std::string& n) const override { return std::get<std::int32_t>(at(n).value); }
    bool getBool(const std::string& n) const override { return std::get<bool>(at(n).value); }
    std::string getString(const std::string& n) const override { return std::get<std::string>(at(n).value); }
    void setDouble(const std::string& n, double v) override { set(n, v); }
    void setInt(const std::string& n, std::int32_t v) override { set(n, v); }
    void setBool(const std::string& n, bool v) override { set(n, v); }
    void setString(const std::string& n, const std::string& v) override { set(n, v); }
    ParamValue getValue(const std::string& n) const override { return at(n).value; }
    void setValue(const std::string& n, const ParamValue& v) override { set(n, v); }
    int getType(const std::string& n) const override { return at(n).type; }
    std::vector<std::string> listNames() const override
    {
        std::vector<std::string> names;
        for (const auto& p : m_params)
            names.push_back(p.name);
        return names;
    }
    std::pair<double, double> getRange(const std::string& n) const override { return {at(n).min, at(n).max}; }
    std::vector<std::string> getOptions(const std::string& n) const override { return at(n).options; }
    bool hasParam(const std::string& n) const override
    {
        for (const auto& p : m_params)
            if (p.name == n)
                return true;
        return false;
    }
    // Passes each flagged parameter's name, kind and value, in insertion order.
    void forEachPresetValue(const Vexa::PresetValueCallback& callback) const override
    {
        for (const auto& p : m_params)
            if (p.inPreset)
                callback(p.name, p.type, p.value);
    }

private:
    // The value replaces the old one without any check of kind, range or options.
    void set(const std::string& n, const ParamValue& v)
    {
        if (!hasParam(n))
            return;
        at(n).value = v;
        ++m_writes;
    }
    std::vector<FakeParam> m_params;
    int m_writes = 0;
};

// A module's worth of every kind, as the contrast module would register them.
inline std::vector<FakeParam> contrastLikeParams()
{
    // The kinds follow this store's numbering: 0 double, 1 integer, 2 bool, 3 string, 4 choice
    // stored as an index, 5 string choice. contrast_flare is small enough to print as 0.000000.
    // contrast_note holds XML special characters. The two preset names are excluded from presets,
    // and other_value belongs to no contrast section.
    return {
        {"contrast_enabled", 2, true},
        {"contrast_contrast", 0, 1.25, true, 0.7, 2.5},
        {"contrast_flare", 0, 0.0000004, true, -2.0, 2.0},
        {"contrast_steps", 1, std::int32_t(3), true, 0, 10},
        {"contrast_curve", 4, std::int32_t(1), true, 0, 2, {"soft", "medium", "hard"}},
        {"contrast_space", 5, std::string("acescct"), true, 0, 0, {"acescct", "acescc"}},
        {"contrast_note", 3, std::string("a<b & \"c\"")},
        {"contrast_preset", 5, std::string("custom"), false, 0, 0, {"custom"}},
        {"last_contrast_preset", 3, std::string("-- none --"), false},
        {"other_value", 0, 2.0},
    };
}

} // namespace presettest
