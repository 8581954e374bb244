/*
 * Declares the host-backed parameter store, a thin view over a registry it holds by pointer. It
 * adds time-based reads for render threads to the interface's current-value reads.
 */
#pragma once
// The parameter store over a module's registry, reading and writing through the host.

#include "Framework/IParamValueStore.h"
#include "Framework/ParamRegistry.h"

namespace Vexa {

class OFXParamStore final : public IParamValueStore {
public:
    // The registry may be null; reads then throw, and writes and listings do nothing.
    explicit OFXParamStore(const ParamRegistry* registry) : m_registry(registry) {}

    double getDouble(const std::string& name) const override;
    std::int32_t getInt(const std::string& name) const override;
    bool getBool(const std::string& name) const override;
    std::string getString(const std::string& name) const override;
    void setDouble(const std::string& name, double value) override;
    void setInt(const std::string& name, std::int32_t value) override;
    void setBool(const std::string& name, bool value) override;
    void setString(const std::string& name, const std::string& value) override;
    ParamValue getValue(const std::string& name) const override;
    void setValue(const std::string& name, const ParamValue& value) override;
    int getType(const std::string& name) const override;
    std::vector<std::string> listNames() const override;
    std::pair<double, double> getRange(const std::string& name) const override;
    std::vector<std::string> getOptions(const std::string& name) const override;
    bool hasParam(const std::string& name) const override;
    void forEachPresetValue(const PresetValueCallback& callback) const override;

    // Values at a render time: what the settings builders read on render threads.
    bool getBoolAt(const std::string& name, double time) const;
    double getDoubleAt(const std::string& name, double time) const;
    std::int32_t getIntAt(const std::string& name, double time) const;

private:
    // Looks the name up and throws std::runtime_error "Param not found: " + name when it is
    // missing or has no parameter. Every typed access starts here.
    const RegisteredParam& registered(const std::string& name) const;
    // Reads an entry that has already been found as a ParamValue, without a second lookup.
    ParamValue valueOf(const RegisteredParam& entry) const;

    // This pointer is dereferenced on every call, so the registry must outlive the store.
    const ParamRegistry* m_registry;
};

} // namespace Vexa
