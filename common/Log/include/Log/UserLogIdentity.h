#pragma once

#include <cstdint>
#include <string>

namespace Vexa {

// Who is logging: the product and the host it runs in, as the host described itself.
struct UserLogIdentity {
    std::string productName = "Ondrelle";
    std::int32_t versionMajor = 1;
    std::int32_t versionMinor = 5;
    std::int32_t versionPatch = 2;
    std::string hostName;    // the host's OfxPropName
    std::string hostLabel;   // the host's OfxPropLabel
    std::string processRole; // the host's process role (FilmLight hosts); empty when none
    bool background = false; // the host runs the plug-in as a background process

    // The role followed by "_", or empty without a role.
    std::string processRolePrefix() const { return processRole.empty() ? std::string() : processRole + "_"; }
};

} // namespace Vexa
