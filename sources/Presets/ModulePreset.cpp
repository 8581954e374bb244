/*
 * Keeps one module's parameters as serializable members. captureParams picks the store's
 * parameters whose names start with the module name, records each as an Entry and registers a
 * text, integer or boolean member holding its value as text. refreshFromParams later rewrites
 * those texts from the store. readValues turns member texts back into checked values by each
 * Entry's store type, and applyToParams sets them only once every value has passed. Entries and
 * members are made together, so each Entry has a member in the map its type selects.
 */
#include "Presets/ModulePreset.h"

#include "Presets/PresetError.h"
#include "Presets/PresetText.h"

#include <algorithm>
#include <cmath>

namespace Vexa {

namespace {

// An unlisted type number gets a text member holding "0.0" and is skipped when values are read.
enum StoreType : int { kDouble = 0, kInteger = 1, kBoolean = 2, kString = 3, kChoice = 4, kStringChoice = 5 };

enum class MemberKind { Text, Integer, Boolean };

// Picks the map that holds a parameter's member: choices keep their index as an integer, and
// doubles are kept as text.
MemberKind memberKindOf(int type)
{
    if (type == kInteger || type == kChoice)
        return MemberKind::Integer;
    if (type == kBoolean)
        return MemberKind::Boolean;
    return MemberKind::Text;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool isPresetBookkeeping(const std::string& name) { return name.find("_preset") != std::string::npos; }

std::string decimal(std::int32_t value) { return std::to_string(value); }

} // namespace

// The initializer list copies type into m_moduleName before the body moves it into setType, so
// both receive the name.
ModulePreset::ModulePreset(std::string type) : m_moduleName(type) { setType(std::move(type)); }

// A plain prefix test: module "grain" takes part for a parameter named "grainAmount".
bool ModulePreset::takesPart(const std::string& name) const { return startsWith(name, m_moduleName); }

// std::get throws std::bad_variant_access when the stored alternative does not match `type`; the
// string kinds fall back to "0.0" when the value is not a string.
std::string ModulePreset::textOfValue(const IParamValueStore& store, const std::string& name, int type) const
{
    const ParamValue value = store.getValue(name);
    switch (type) {
    case kDouble:
        return PresetText::fromDouble(std::get<double>(value));
    case kInteger:
    case kChoice:
        return decimal(std::get<std::int32_t>(value));
    case kBoolean:
        return std::get<bool>(value) ? "true" : "false";
    case kString:
    case kStringChoice:
        if (const auto* text = std::get_if<std::string>(&value))
            return *text;
        return "0.0";
    default:
        return "0.0";
    }
}

void ModulePreset::captureParams(const IParamValueStore& store)
{
    std::vector<Entry> found;
    // Names are gathered first so the three passes below can register members grouped by kind,
    // each group keeping the store's order.
    store.forEachPresetValue([&](const std::string& name, int type, const ParamValue&) {
        if (takesPart(name))
            found.push_back(Entry{name, type});
    });
    for (const MemberKind kind : {MemberKind::Text, MemberKind::Integer, MemberKind::Boolean}) {
        for (const Entry& entry : found) {
            if (memberKindOf(entry.type) != kind)
                continue;
            const std::string text = textOfValue(store, entry.name, entry.type);
            switch (kind) {
            case MemberKind::Text:
                registerMember(entry.name, m_texts[entry.name], text);
                break;
            case MemberKind::Integer:
                registerMember(entry.name, m_integers[entry.name], text);
                break;
            case MemberKind::Boolean:
                registerMember(entry.name, m_booleans[entry.name], text);
                break;
            }
            m_entries.push_back(entry);
        }
    }
}

void ModulePreset::refreshFromParams(const IParamValueStore& store)
{
    // Only members that have an Entry and whose parameter the store still has are rewritten; the
    // rest keep their text.
    for (const NamedMember& member : members()) {
        const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const Entry& e) { return e.name == member.name; });
        if (entry != m_entries.end() && store.hasParam(entry->name))
            member.member->setText(textOfValue(store, entry->name, entry->type));
    }
}

const std::string* ModulePreset::textOf(const std::string& name) const
{
    for (const NamedMember& member : members())
        if (member.name == name)
            return &member.member->text();
    return nullptr;
}

std::vector<PresetValue> ModulePreset::readValues(const IParamValueStore& store) const
{
    std::vector<PresetValue> values;
    for (const Entry& entry : m_entries) {
        // A parameter missing from the store is skipped rather than refused, so the other values
        // are still returned.
        if (isPresetBookkeeping(entry.name) || !store.hasParam(entry.name))
            continue;
        try {
            switch (entry.type) {
            case kDouble: {
                const auto [min, max] = store.getRange(entry.name);
                const double value = PresetText::readFloat(m_texts.at(entry.name).text());
                values.push_back({entry.name, std::clamp(value, min, max)});
                break;
            }
            case kInteger: {
                const auto [min, max] = store.getRange(entry.name);
                // The integer is clamped as a double before narrowing: 250 with range 0 to 100
                // gives 100.
                const double value = std::clamp<double>(m_integers.at(entry.name).value(), min, max);
                values.push_back({entry.name, static_cast<std::int32_t>(value)});
                break;
            }
            case kChoice: {
                const std::int32_t index = m_integers.at(entry.name).value();
                const auto options = store.getOptions(entry.name);
                // Choice indexes are not clamped: index 5 with 3 options is refused with "option 5
                // does not exist (3 options)".
                if (index < 0 || static_cast<std::size_t>(index) >= options.size())
                    throw PresetError("option " + decimal(index) + " does not exist (" + decimal(static_cast<std::int32_t>(options.size())) + " options)");
                values.push_back({entry.name, index});
                break;
            }
            case kBoolean:
                values.push_back({entry.name, m_booleans.at(entry.name).value()});
                break;
            case kStringChoice: {
                const std::string& key = m_texts.at(entry.name).text();
                const auto options = store.getOptions(entry.name);
                if (std::find(options.begin(), options.end(), key) == options.end())
                    throw PresetError("\"" + key + "\" is not one of its options");
                values.push_back({entry.name, key});
                break;
            }
            case kString:
                values.push_back({entry.name, m_texts.at(entry.name).text()});
                break;
            default:
                break;
            }
        } catch (const PresetError& error) {
            // Rethrown with the same text and the entry's name as subject, replacing any subject
            // the first error had.
            throw PresetError(error.what(), entry.name);
        }
    }
    return values;
}

void ModulePreset::applyToParams(IParamValueStore& store) const
{
    // readValues finishes before the first setValue, so a refused value leaves the store
    // untouched.
    for (const PresetValue& value : readValues(store))
        store.setValue(value.name, value.value);
}

} // namespace Vexa
