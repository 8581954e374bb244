/*
 * Checks that damaged preset text is never partly applied. A valid preset with a global and a
 * contrast section is written, then each line in turn is removed, halved, given letters or a huge
 * number, or doubled. Each damaged text goes through the same steps a load takes: parse into
 * module presets bound to fake parameter stores, check compatibility, read every value, and only
 * then set them. Because the stores count writes, any outcome other than Applied must leave both
 * counts at zero.
 */
#include "FakeParamStore.h"

#include "Presets/ModulePreset.h"
#include "Presets/PluginPreset.h"
#include "Presets/PresetCompatibility.h"
#include "Presets/PresetError.h"
#include "Presets/PresetFile.h"
#include "Presets/PresetNames.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Vexa;
using namespace presettest;

namespace {

// Unreadable is a failed XML parse, Refused a compatibility verdict that is not accepted,
// ValueRefused a PresetError thrown while reading values, and Applied a load that set every value.
enum class Outcome { Unreadable, Refused, ValueRefused, Applied };

std::vector<FakeParam> globalParams() { return {{"global_enabled", 2, true}, {"global_group_1D_enabled", 2, true}}; }

// Captures both stores' values under a header naming Ondrelle with the same 1 and 5 that load
// checks against, so the undamaged text loads.
std::string validPreset()
{
    FakeParamStore global(globalParams());
    FakeParamStore contrast(contrastLikeParams());
    ModulePreset globalPreset("global");
    globalPreset.captureParams(global);
    ModulePreset contrastPreset("contrast");
    contrastPreset.captureParams(contrast);
    PluginPreset preset;
    preset.setHeader("Ondrelle", 1, 5, 2, "host", "linux", 0);
    preset.addModulePreset(globalPreset);
    preset.addModulePreset(contrastPreset);
    return preset.writeXml();
}

// The load's own steps on a text: parse, compatibility, every value checked, then set.
Outcome load(const std::string& text, FakeParamStore& global, FakeParamStore& contrast)
{
    // Sections are built the same way as in validPreset, so readXml meets the same section names
    // and parameters.
    ModulePreset globalPreset("global");
    globalPreset.captureParams(global);
    ModulePreset contrastPreset("contrast");
    contrastPreset.captureParams(contrast);
    PluginPreset preset;
    preset.addModulePreset(globalPreset);
    preset.addModulePreset(contrastPreset);
    if (!xmls::Serializable::readXml(text, preset))
        return Outcome::Unreadable;
    try {
        if (!isAccepted(checkPresetCompatibility(preset, "Ondrelle", {1, 5}).verdict))
            return Outcome::Refused;
        // Both sections are read in full before any value is set, so a PresetError from either
        // read reaches the catch with no write made; the zero-write check in the test relies on
        // this order.
        const auto globalValues = globalPreset.readValues(global);
        const auto contrastValues = contrastPreset.readValues(contrast);
        for (const auto& v : globalValues)
            global.setValue(v.name, v.value);
        for (const auto& v : contrastValues)
            contrast.setValue(v.name, v.value);
        return Outcome::Applied;
    } catch (const PresetError& error) {
        // A refused value must still carry a message for the user.
        EXPECT_NE(std::string(error.what()), "");
        return Outcome::ValueRefused;
    }
}

// Newlines are dropped here and re-added by joined, so a line emptied by a damage stays as a blank
// line instead of vanishing.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A newline follows every line, including the last.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

// Every line of a valid preset removed, cut in half, with its text replaced by letters or by
// a huge number, or doubled: each damaged file is read, refused or applied, and a refused one
// sets nothing.
TEST(PresetDamage, EveryDamagedLineGivesAClearOutcome)
{
    const std::vector<std::string> lines = linesOf(validPreset());
    ASSERT_GT(lines.size(), 15u);
    // The five damages by index: 0 empties the line, 1 keeps the first half (a 30-character line
    // keeps 15), 2 puts letters in place of the element text, 3 puts in a number too large for a
    // float, 4 doubles the line.
    const auto damages = std::vector<std::function<std::string(const std::string&)>>{
        [](const std::string&) { return std::string(); },
        [](const std::string& line) { return line.substr(0, line.size() / 2); },
        [](const std::string& line) {
            // For `<Member Name="x">1.5</Member>`, open is the first '>' and close the '<' of the
            // end tag, giving `<Member Name="x">garbage</Member>`; a line without text between
            // tags, or with no tags, gets the letters appended instead.
            const auto open = line.find('>'), close = line.rfind('<');
            return open < close ? line.substr(0, open + 1) + "garbage" + line.substr(close) : line + "garbage";
        },
        [](const std::string& line) {
            const auto open = line.find('>'), close = line.rfind('<');
            // Lines without element text are left unchanged by this damage.
            return open < close ? line.substr(0, open + 1) + "1e999" + line.substr(close) : line;
        },
        [](const std::string& line) { return line + "\n" + line; },
    };
    int refusedOrUnreadable = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (std::size_t d = 0; d < damages.size(); ++d) {
            std::vector<std::string> damaged = lines;
            damaged[i] = damages[d](lines[i]);
            const std::string text = joined(damaged);
            FakeParamStore global(globalParams());
            FakeParamStore contrast(contrastLikeParams());
            const Outcome outcome = load(text, global, contrast);
            if (outcome != Outcome::Applied) {
                ++refusedOrUnreadable;
                // The message names the line and damage index so a failing case can be rebuilt.
                EXPECT_EQ(global.writes() + contrast.writes(), 0) << "line " << i << " damage " << d;
            }
            // The library's header reader must survive the same text.
            try {
                // The result is ignored; any exception other than PresetError fails the test.
                readPresetHeaderText(text, drtKeys(), "[EXT] damaged");
            } catch (const PresetError&) {
            }
        }
    }
    // Five damages per line, so more refusals than lines means damage is caught well beyond one
    // case per line.
    EXPECT_GT(refusedOrUnreadable, static_cast<int>(lines.size()));
}
