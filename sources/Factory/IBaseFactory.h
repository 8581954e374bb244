#pragma once
// The plug-in-wide context every instance and module sees. Owned by the factory and shared by
// all instances; everything here returns copies or plain values.

#include <cstdint>
#include <string>

namespace Vexa {

class UserLog;
class PresetLibrary;

class IBaseFactory {
public:
    virtual ~IBaseFactory() = default;

    virtual std::string getProductName() const = 0;
    virtual std::uint32_t getVersionMajor() const = 0;
    virtual std::uint32_t getVersionMinor() const = 0;
    virtual std::uint32_t getVersionPatch() const = 0;
    virtual std::uint32_t getColorEngineVersion() const = 0;
    virtual std::string getVersionMajorString() const = 0;
    virtual std::string getVersionMinorString() const = 0;
    virtual std::string getVersionPatchString() const = 0;
    virtual std::string getColorEngineVersionString() const = 0;
    // The bundle folder with a trailing separator; empty before describe-in-context.
    virtual std::string getBundlePath() const = 0;
    // The per-version user folder with a trailing separator; empty when the session has none.
    virtual std::string getUserFolder() const = 0;
    virtual std::string getHostName() const = 0;
    virtual std::string getPlatformName() const = 0;
    // The preset library joins with the presets; until then there is none.
    virtual PresetLibrary* getPresetLibrary() const = 0;
    // Null when no log is open (no user folder, or before load).
    virtual UserLog* getLogger() const = 0;
};

} // namespace Vexa
