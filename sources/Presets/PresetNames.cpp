/*
 * Derives the list of DRT keys, the tag of each preset kind and the names shown to the user for
 * preset files.
 */
#include "Presets/PresetNames.h"

#include "Platform/Paths.h"

namespace Vexa {

std::vector<std::string> drtKeys()
{
    // The keys come out in kDrtFlavours order.
    std::vector<std::string> keys;
    for (const DrtFlavour& flavour : kDrtFlavours)
        keys.emplace_back(flavour.key);
    return keys;
}

const char* tagOf(PresetKind kind)
{
    switch (kind) {
    case PresetKind::BuiltIn:
        return kBuiltInTag;
    case PresetKind::User:
        return kUserTag;
    // Covers External and any other value.
    default:
        return kExternalTag;
    }
}

std::string presetDisplayName(std::string_view path, std::string_view tag)
{
    std::string name = Platform::fileNameOf(path);
    constexpr std::string_view kExtension = ".xml";
    // Only the first ".xml" is tested: for "a.xml.xml" it is at 1, and 1 + 4 is not 9, so the name
    // is kept whole.
    const std::size_t first = name.find(kExtension);
    if (first != std::string::npos && first + kExtension.size() == name.size())
        name.erase(first);
    return std::string(tag) + " " + name;
}

} // namespace Vexa
