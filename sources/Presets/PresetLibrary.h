#pragma once
// Every preset file the user can pick: the built-in sets shipped in the bundle (one per DRT
// flavour), the user's preset folder, and external files loaded by path since the last refresh.
// One library per process, owned by the factory and shared by every instance (all on the
// host's main thread).

#include "Presets/PresetFile.h"
#include "Presets/PresetNames.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OFX {
class StrChoiceParam;
}

namespace Vexa {

class IBaseFactory;

// One library entry. Construction reads the file's header and throws PresetError when it cannot.
class PresetWrapper {
public:
    PresetWrapper(std::string path, PresetKind kind, const std::vector<std::string>& validDrtKeys);

    const std::string& path() const { return m_path; }
    const std::string& displayName() const { return m_displayName; }
    PresetKind kind() const { return m_kind; }
    const PresetHeader& header() const { return m_header; }
    // What preset choices and recall parameters hold: "custom" for an external file, else the path.
    std::string recallValue() const;

private:
    std::string m_path;
    std::string m_displayName;
    PresetKind m_kind;
    PresetHeader m_header;
};

class PresetLibrary {
public:
    // Scans the built-in and the user presets.
    explicit PresetLibrary(const IBaseFactory& factory);

    void scanBuiltInPresets();
    // Rebuilds the user list; external entries are dropped.
    void scanUserPresets();

    // Options "custom" ("-- custom --"), the built-ins of `drtKey`, then the user and external
    // entries, each in path order. The choice's value is left as it is.
    void fillPresetChoice(OFX::StrChoiceParam& choice, const std::string& drtKey) const;
    // The options fillPresetChoice gives, as (key, label) pairs.
    std::vector<std::pair<std::string, std::string>> presetOptions(const std::string& drtKey) const;

    // The entry of a path: a built-in of any flavour, a user or external entry, or a new
    // external entry. Throws PresetError when a new entry's file cannot be read as a preset.
    const PresetWrapper& getPreset(const std::string& path);
    // The entry when the path is listed; nullptr otherwise.
    const PresetWrapper* findListed(const std::string& path) const;

    std::vector<DrtFlavour> drtFlavours() const;
    bool isDrtKey(const std::string& key) const;

    std::string builtInFolder(const std::string& drtKey) const;
    std::string userFolder() const;
    // The bundle path and the user folder as tags are decided by (see displayNameOfPath).
    std::string bundlePath() const { return m_bundlePath; }
    std::string userRoot() const { return m_userRoot; }
    bool isInsideBundle(const std::string& path) const;
    bool isInsideUserFolder(const std::string& path) const;
    // Display name of a path alone: [VEXA] inside the bundle, [USER] inside the user folder,
    // else [EXT].
    std::string displayNameOfPath(const std::string& path) const;

private:
    // Adds the folder's readable presets of the running version to `list`, logging the others.
    void scanFolder(const std::string& folder, PresetKind kind, const std::string& drtKey,
                    std::map<std::string, std::unique_ptr<PresetWrapper>>& list) const;

    std::string m_productName;
    std::uint32_t m_versionMajor;
    std::uint32_t m_versionMinor;
    std::string m_bundlePath;
    std::string m_userRoot;
    std::map<std::string, std::map<std::string, std::unique_ptr<PresetWrapper>>> m_builtIns;
    std::map<std::string, std::unique_ptr<PresetWrapper>> m_userEntries;
};

} // namespace Vexa
