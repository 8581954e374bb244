/*
 * Builds the notices shown after a preset load or export. Each function fills a title, a text and
 * a type (0 information, 1 warning, 2 error) through one helper. Every load failure shares the
 * title "<product> - Preset not loaded". Only the older-minor notice sets a link, to the bundled
 * converter page, and a width of 450; the others leave the url empty and the width at 0.
 */
#include "Presets/PresetMessages.h"

#include "Platform/Paths.h"

#include <utility>

namespace Vexa {

namespace {

// With name "Vexa" this gives "Vexa - Preset not loaded".
std::string notLoadedTitle(const std::string& name) { return name + " - Preset not loaded"; }

// VersionPair{2, 1} gives "2.1".
std::string versionText(VersionPair v) { return std::to_string(v.major) + "." + std::to_string(v.minor); }

// A message without a link, at the dialogs' own width.
PresetNotice notice(std::string title, std::string text, std::int32_t type)
{
    PresetNotice result;
    result.title = std::move(title);
    result.text = std::move(text);
    result.type = type;
    return result;
}

} // namespace

PresetNotice foreignPresetNotice(const std::string& name)
{
    // A warning (type 1), like the other-major notice.
    return notice(notLoadedTitle(name),
                  "This file is not a valid preset file.\n\nPlease contact the support if you need assistance.", 1);
}

PresetNotice otherMajorNotice(const std::string& name)
{
    return notice(notLoadedTitle(name),
                  "This preset was created with a different version of " + name + ". It cannot be loaded.", 1);
}

PresetNotice newerMinorNotice(const std::string& name, VersionPair preset, VersionPair running)
{
    // An error (type 2): a preset from a newer minor version is refused.
    return notice(notLoadedTitle(name),
                  "This preset cannot be loaded.\n\nThe preset was created with " + name + " " + versionText(preset) +
                      ", a more recent version than the current plugin instance (v. " + versionText(running) + ").",
                  2);
}

PresetNotice olderMinorNotice(const std::string& name, VersionPair preset, VersionPair running,
                              const std::string& converterPage)
{
    PresetNotice result =
        notice(name + " - Preset Version Mismatch Detected",
               "This preset was created in " + name + " v" + versionText(preset) + ". Your current plugin version is v" +
                   versionText(running) +
                   ".\nThe preset has been loaded, but unexpected changes in the look may occur. Please review "
                   "the result carefully to ensure consistency.\n\nWe recommend converting the preset using "
                   "the Preset Converter available here:",
               1);
    // The link is shown below the text, and the dialog is made wider to hold it.
    result.url = converterPage;
    result.width = 450;
    return result;
}

PresetNotice unreadablePresetNotice(const std::string& name, const std::string& presetName, const std::string& subject,
                                    const std::string& reason)
{
    std::string text = "The preset " + presetName + " cannot be loaded";
    // With no subject: "The preset X cannot be loaded: bad value."; with subject "gain": "The
    // preset X cannot be loaded (gain: bad value)."
    text += subject.empty() ? ": " + reason + "." : " (" + subject + ": " + reason + ").";
    text += "\n\nNo value was changed.";
    return notice(notLoadedTitle(name), text, 2);
}

PresetNotice exportedNotice(const std::string& name, const std::string& path)
{
    return notice(name + " - Preset Export", "Look Preset successfully exported to:\n" + path, 0);
}

PresetNotice exportFailedNotice(const std::string& name, const std::string& path, const std::string& reason)
{
    return notice(name + " - Preset Export",
                  "The look preset could not be written to:\n" + path + "\n\n" + reason +
                      "\n\nChoose a folder you can write to.",
                  2);
}

std::string presetConverterPage(const std::string& bundlePath)
{
    return "file://" + Platform::joinPath(bundlePath, "Contents/Resources/docs/preset-conversion.html");
}

} // namespace Vexa
