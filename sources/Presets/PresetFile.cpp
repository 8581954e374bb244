/*
 * Lists and reads preset files and pulls the header out of one. readPresetFile refuses missing,
 * non-regular or oversized files and reads at most one byte past the limit. readPresetHeaderText
 * parses the XML and takes the product name, version numbers and DRT target from the root's Member
 * elements. readPresetHeader joins the two and tags any PresetError with the file's path.
 */
#include "Presets/PresetFile.h"

#include "Log/LogMessage.h"
#include "Presets/PresetError.h"
#include "Presets/PresetText.h"

#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Vexa {

namespace {

constexpr const char* kCouldNotLoad = "Could not load XML file";

} // namespace

std::vector<std::string> listPresetFolder(const std::string& folder)
{
    std::vector<std::string> names;
    // An empty folder path gives an empty list.
    if (folder.empty())
        return names;
    std::error_code error;
    std::vector<std::filesystem::path> paths;
    // An iteration error ends the listing quietly with the names found so far; only the exact
    // extension ".xml" matches, and subfolders are not entered.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".xml")
            paths.push_back(it->path());
    // Sorted by full path, which within one folder is filename order.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths)
        names.push_back(path.filename().string());
    return names;
}

bool isAcceptablePresetFile(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size <= kMaxPresetFileBytes;
}

std::string readPresetFile(const std::string& path)
{
    if (path.empty() || !isAcceptablePresetFile(path))
        throw PresetError(kCouldNotLoad, path);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw PresetError(kCouldNotLoad, path);
    std::string text;
    // One byte beyond the limit is requested so that a file which grew past it after the size
    // check is caught through gcount.
    text.resize(kMaxPresetFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short read sets failbit and eofbit, which is expected here; only badbit counts as failure.
    if (in.bad() || static_cast<std::uintmax_t>(in.gcount()) > kMaxPresetFileBytes)
        throw PresetError(kCouldNotLoad, path);
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

PresetHeader readPresetHeader(const std::string& path, const std::vector<std::string>& validDrtKeys,
                              const std::string& displayName)
{
    try {
        return readPresetHeaderText(readPresetFile(path), validDrtKeys, displayName);
    } catch (const PresetError& error) {
        throw PresetError(error.what(), path);
    }
}

PresetHeader readPresetHeaderText(const std::string& text, const std::vector<std::string>& validDrtKeys,
                                  const std::string& displayName)
{
    // Whitespace is preserved, so member text keeps any surrounding spaces.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (text.empty() || document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        throw PresetError(kCouldNotLoad);

    PresetHeader header;
    if (const tinyxml2::XMLElement* root = document.FirstChildElement("SerializableClass")) {
        for (const auto* member = root->FirstChildElement("Member"); member;
             member = member->NextSiblingElement("Member")) {
            const char* nameText = member->Attribute("Name");
            const std::string name = nameText ? nameText : "";
            const char* valueText = member->GetText();
            const std::string value = valueText ? valueText : "";
            // A repeated member overwrites the earlier value, other names are ignored, and a
            // version that is not a number throws from readVersion.
            if (name == "pluginName")
                header.pluginName = value;
            else if (name == "pluginVersionMajor")
                header.versionMajor = PresetText::readVersion(value);
            else if (name == "pluginVersionMinor")
                header.versionMinor = PresetText::readVersion(value);
            else if (name == "drtTarget")
                header.drtTarget = value;
        }
    }
    // An empty product name or a version of -1 counts as missing; the reason is both logged and
    // thrown.
    if (header.pluginName.empty() || header.versionMajor == -1 || header.versionMinor == -1) {
        const std::string reason = "Preset " + displayName + ": missing critical information in the XML, loading aborted";
        logMessage(reason);
        throw PresetError(reason);
    }
    // An unknown DRT target does not refuse the preset; it is logged and dropped.
    if (!header.drtTarget.empty() &&
        std::find(validDrtKeys.begin(), validDrtKeys.end(), header.drtTarget) == validDrtKeys.end()) {
        logMessage("Preset " + displayName + ": invalid DRT tag, it was loaded without DRT tag.");
        header.drtTarget.clear();
    }
    return header;
}

} // namespace Vexa
