/*
 * Builds the text of a small XML preset file. A SerializableClass root holds the plug-in name,
 * major and minor version and a patch fixed at "0", then an optional drtTarget member. After those
 * come one Class element per section, with its members in the given order. Names and values are
 * pasted in unescaped, so text containing markup characters goes into the file as written.
 */
#pragma once
// Small preset files for tests: a header and sections of chosen member texts.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace presettest {

struct PresetFileContents {
    std::string pluginName = "Ondrelle";
    std::string major = "1";
    std::string minor = "5";
    std::string drtTarget; // no member when empty
    // section name -> (member name, text)
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections;
};

inline std::string presetText(const PresetFileContents& contents)
{
    std::string text = "<SerializableClass Type=\"Serializable\" Version=\"1\">\n";
    const auto member = [&](const std::string& indent, const std::string& name, const std::string& value) {
        text += indent + "<Member Name=\"" + name + "\">" + value + "</Member>\n";
    };
    member("    ", "pluginName", contents.pluginName);
    member("    ", "pluginVersionMajor", contents.major);
    member("    ", "pluginVersionMinor", contents.minor);
    member("    ", "pluginVersionPatch", "0");
    if (!contents.drtTarget.empty())
        member("    ", "drtTarget", contents.drtTarget);
    for (const auto& [section, members] : contents.sections) {
        // The section name fills both the Name and the Type attribute.
        text += "    <Class Name=\"" + section + "\" Type=\"" + section + "\" Version=\"1\">\n";
        for (const auto& [name, value] : members)
            member("        ", name, value);
        text += "    </Class>\n";
    }
    return text + "</SerializableClass>\n";
}

} // namespace presettest
