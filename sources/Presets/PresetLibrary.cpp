/*
 * Builds the preset library from the bundle's built-in folders (one per DRT flavour) and the user
 * folder. Each file becomes a PresetWrapper that reads the file's header when constructed. The
 * constructor scans both sources. scanFolder keeps a file only when its header version equals the
 * running major.minor and, for built-ins, when its DRT target is the folder's key; every other
 * file is logged. getPreset turns a path into a listed entry, or adds a new external entry to the
 * user map, where it stays until scanUserPresets clears that map.
 */
#include "Presets/PresetLibrary.h"

#include "Factory/IBaseFactory.h"
#include "Framework/CommonParams.h"
#include "Log/LogMessage.h"
#include "Log/UserFolder.h"
#include "Platform/Paths.h"
#include "Presets/PresetError.h"

#include <ofxs/Support.h>

#include <algorithm>
#include <filesystem>

namespace Vexa {

namespace {

// Label of the first option, which is paired with the kCustomPreset key.
constexpr const char* kCustomLabel = "-- custom --";

// An empty part gives false, so an empty bundle path or user root matches no path. The match is
// anywhere in the text, not only as a prefix.
bool contains(const std::string& text, const std::string& part) { return !part.empty() && text.find(part) != std::string::npos; }

// Builds "major.minor" for the incompatible-version log, e.g. 2 and 1 give "2.1".
std::string versionText(const PresetHeader& header)
{
    return std::to_string(header.versionMajor) + "." + std::to_string(header.versionMinor);
}

} // namespace

// m_displayName is built from m_path, which works because m_path is declared before it and so is
// already set.
PresetWrapper::PresetWrapper(std::string path, PresetKind kind, const std::vector<std::string>& validDrtKeys)
    : m_path(std::move(path)), m_displayName(presetDisplayName(m_path, tagOf(kind))), m_kind(kind)
{
    try {
        m_header = readPresetHeader(m_path, validDrtKeys, m_displayName);
    } catch (const PresetError& error) {
        // Logs the reason, then rethrows the same error so the caller still sees it.
        logMessage(std::string("Skipped creating this wrapper because of an error: ") + error.what(), LogLevel::error);
        throw;
    }
}

// An external file is recalled as kCustomPreset; built-in and user entries are recalled by their
// path.
std::string PresetWrapper::recallValue() const { return m_kind == PresetKind::External ? kCustomPreset : m_path; }

PresetLibrary::PresetLibrary(const IBaseFactory& factory)
    : m_productName(factory.getProductName()),
      m_versionMajor(factory.getVersionMajor()),
      m_versionMinor(factory.getVersionMinor()),
      m_bundlePath(factory.getBundlePath()),
      m_userRoot(factory.getUserFolder())
{
    scanBuiltInPresets();
    scanUserPresets();
}

// With no bundle path there is no built-in folder, and the empty string is returned.
std::string PresetLibrary::builtInFolder(const std::string& drtKey) const
{
    if (m_bundlePath.empty())
        return {};
    // The trailing separator is needed because scanFolder forms each file path as folder + name.
    return Platform::withTrailingSeparator(
        Platform::joinPath(Platform::joinPath(m_bundlePath, "Contents/Resources/presets"), drtKey));
}

std::string PresetLibrary::userFolder() const { return m_userRoot.empty() ? std::string() : userPresetFolder(m_userRoot); }

std::vector<DrtFlavour> PresetLibrary::drtFlavours() const { return {kDrtFlavours.begin(), kDrtFlavours.end()}; }

bool PresetLibrary::isDrtKey(const std::string& key) const
{
    return std::any_of(kDrtFlavours.begin(), kDrtFlavours.end(), [&](const DrtFlavour& f) { return key == f.key; });
}

void PresetLibrary::scanFolder(const std::string& folder, PresetKind kind, const std::string& drtKey,
                               std::map<std::string, std::unique_ptr<PresetWrapper>>& list) const
{
    // The flavour keys are computed once per folder and given to every wrapper to check its DRT
    // tag.
    const std::vector<std::string> keys = drtKeys();
    for (const std::string& name : listPresetFolder(folder)) {
        const std::string path = folder + name;
        try {
            // Throws when the header cannot be read; the catch below logs it and moves on to the
            // next file.
            auto entry = std::make_unique<PresetWrapper>(path, kind, keys);
            const PresetHeader& header = entry->header();
            // A built-in set holds only its own flavour's files; user presets serve every flavour.
            if (kind == PresetKind::BuiltIn && header.drtTarget != drtKey)
                continue;
            // Both parts must match exactly: a running 2.1 keeps only 2.1 presets, and 2.0 or 3.1
            // files go to the log below.
            if (header.versionMajor == static_cast<std::int32_t>(m_versionMajor) &&
                header.versionMinor == static_cast<std::int32_t>(m_versionMinor)) {
                // The map is keyed by full path, so entries come out in path order.
                list[path] = std::move(entry);
                continue;
            }
            const bool builtIn = kind == PresetKind::BuiltIn;
            logMessage(std::string(builtIn ? "Built-in Preset '" : "User Preset '") + entry->displayName() +
                       "' is incompatible (supports version " + versionText(header) +
                       "). It was not added to the Preset Library. " +
                       (builtIn ? "Please contact support." : "Please convert using Vexa Preset Converter."));
        } catch (const std::exception& error) {
            // One bad file is logged with its path and skipped, so it does not stop the rest of
            // the scan.
            logMessage("Error creating PresetWrapper for path: " + path + "\n" + error.what() + ", this path was skipped.",
                       LogLevel::error);
        }
    }
}

void PresetLibrary::scanBuiltInPresets()
{
    // Clearing first drops files that have gone. m_builtIns[key] creates a list for every flavour,
    // even an empty one.
    m_builtIns.clear();
    for (const std::string& key : drtKeys())
        scanFolder(builtInFolder(key), PresetKind::BuiltIn, key, m_builtIns[key]);
}

void PresetLibrary::scanUserPresets()
{
    // External entries live in this map, so they are dropped here too.
    m_userEntries.clear();
    // An empty drtKey, because user presets are not filtered by DRT target.
    scanFolder(userFolder(), PresetKind::User, {}, m_userEntries);
}

std::vector<std::pair<std::string, std::string>> PresetLibrary::presetOptions(const std::string& drtKey) const
{
    std::vector<std::pair<std::string, std::string>> options{{kCustomPreset, kCustomLabel}};
    // An unknown flavour key adds no built-ins, so only custom and the user and external entries
    // are listed.
    if (const auto builtIns = m_builtIns.find(drtKey); builtIns != m_builtIns.end())
        for (const auto& [path, entry] : builtIns->second)
            options.emplace_back(path, entry->displayName());
    for (const auto& [path, entry] : m_userEntries)
        options.emplace_back(path, entry->displayName());
    return options;
}

void PresetLibrary::fillPresetChoice(OFX::StrChoiceParam& choice, const std::string& drtKey) const
{
    std::vector<std::string> keys, labels;
    for (auto& [key, label] : presetOptions(drtKey)) {
        keys.push_back(key);
        labels.push_back(label);
    }
    choice.resetOptions(keys, labels);
}

const PresetWrapper* PresetLibrary::findListed(const std::string& path) const
{
    for (const auto& [key, list] : m_builtIns)
        if (const auto it = list.find(path); it != list.end())
            return it->second.get();
    if (const auto it = m_userEntries.find(path); it != m_userEntries.end())
        return it->second.get();
    return nullptr;
}

const PresetWrapper& PresetLibrary::getPreset(const std::string& path)
{
    // The lookup covers the built-ins of every flavour, not only the current one.
    if (const PresetWrapper* listed = findListed(path))
        return *listed;
    // If construction throws, nothing is inserted and the PresetError reaches the caller.
    auto entry = std::make_unique<PresetWrapper>(path, PresetKind::External, drtKeys());
    // The entry lives behind a unique_ptr, so the returned reference stays valid until
    // scanUserPresets clears the map.
    return *(m_userEntries[path] = std::move(entry));
}

bool PresetLibrary::isInsideBundle(const std::string& path) const { return contains(path, m_bundlePath); }

bool PresetLibrary::isInsideUserFolder(const std::string& path) const { return contains(path, m_userRoot); }

std::string PresetLibrary::displayNameOfPath(const std::string& path) const
{
    // The bundle is checked first, so a path that contains both roots is tagged [VEXA].
    const char* tag = isInsideBundle(path) ? kBuiltInTag : isInsideUserFolder(path) ? kUserTag : kExternalTag;
    return presetDisplayName(path, tag);
}

} // namespace Vexa
