/*
 * Renders the banner at the top of each new log: product and version, start time, operating
 * system, CPU, memory and host, framed by rules of 66 '='.
 */
#include "Log/LogHeader.h"

namespace Vexa {

namespace {

const std::string rule(66, '=');

// The C library's fixed English form ("Sat Dec 12 21:58:39 2026"), whatever the host's locale.
std::string englishDateTime(const std::tm& t)
{
    char text[64] = {};
    // asctime_r ends its text with a newline, removed below; a null result means it could not
    // render the time.
    if (!asctime_r(&t, text))
        return "unknown time";
    std::string result(text);
    if (!result.empty() && result.back() == '\n')
        result.pop_back();
    return result;
}

std::string orUnknown(const std::string& value, const char* unknown)
{
    // An empty system field shows a fixed fallback text instead of a blank line.
    return value.empty() ? std::string(unknown) : value;
}

} // namespace

std::string formatLogHeader(const UserLogIdentity& identity, const std::tm& startTime,
                            const Platform::SystemInfo& system)
{
    std::string header = rule;
    header += "\n\t\t" + identity.productName + " - Logging started";
    header += "\n" + rule;
    header += "\n> Plugin Version\t\t: " + std::to_string(identity.versionMajor) + "." +
              std::to_string(identity.versionMinor) + "." + std::to_string(identity.versionPatch);
    header += "\n> Timestamp\t\t\t: " + englishDateTime(startTime);
    header += "\n> Host System Info: ";
    header += "\n\t- OS: \n\t\t" + orUnknown(system.operatingSystem, "Unknown Linux Version");
    header += "\n\t- CPU: \n\t\t" + orUnknown(system.cpuBrand, "Unknown processor");
    header += "\n\t- Memory: \n\t\t" + std::to_string(system.physicalMemoryMiB) + " MB";
    // The role prefix follows the label directly, adding "role_"; a background host also gets "
    // [background]".
    header += "\n\t- Host: \n\t\t" + identity.hostLabel + identity.processRolePrefix() +
              (identity.background ? " [background]" : "");
    header += "\n\n" + rule + "\n";
    return header;
}

} // namespace Vexa
