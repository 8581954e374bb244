/*
 * Builds and parses log file names: the current log is the base name plus ".log", and an archive
 * adds "_" and a YYMMDD-HHMMSS stamp before the extension. archivedLogStamp inverts
 * archivedLogFileName, so pruning matches only names of that form for one base name, and the
 * fixed-width digit stamps sort by plain string comparison.
 */
#include "Log/LogFileNames.h"

#include "Platform/SafeFileName.h"

#include <algorithm>
#include <cstdio>

namespace Vexa {

namespace {

constexpr std::string_view logExtension = ".log";
constexpr std::size_t stampLength = 13; // YYMMDD-HHMMSS

bool isStamp(std::string_view text)
{
    // Checks only the shape (six digits, '-', six digits), not whether month or hour are in range.
    if (text.size() != stampLength || text[6] != '-')
        return false;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    return std::all_of(text.begin(), text.begin() + 6, isDigit) && std::all_of(text.begin() + 7, text.end(), isDigit);
}

} // namespace

std::string logBaseName(const UserLogIdentity& identity)
{
    // Major and minor are joined with no separator (1 and 5 give "15"), and a process role adds
    // its name plus "_" after the host.
    return "Vexa_" + identity.productName + std::to_string(identity.versionMajor) +
           std::to_string(identity.versionMinor) + "_" + Platform::safeFileName(identity.hostName) +
           (identity.processRole.empty() ? std::string() : Platform::safeFileName(identity.processRolePrefix()));
}

std::string logArchiveStamp(const std::tm& t)
{
    char stamp[64];
    // Each field is two zero-padded digits, the year counted from 2000.
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d-%02d%02d%02d", t.tm_year + 1900 - 2000, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return stamp;
}

std::string currentLogFileName(std::string_view baseName)
{
    return std::string(baseName) + std::string(logExtension);
}

std::string archivedLogFileName(std::string_view baseName, std::string_view stamp)
{
    return std::string(baseName) + "_" + std::string(stamp) + std::string(logExtension);
}

std::optional<std::string> archivedLogStamp(std::string_view fileName, std::string_view baseName)
{
    // The exact length rejects archives of a longer base name that merely starts with this one.
    if (fileName.size() != baseName.size() + 1 + stampLength + logExtension.size())
        return std::nullopt;
    if (!fileName.starts_with(baseName) || fileName[baseName.size()] != '_' || !fileName.ends_with(logExtension))
        return std::nullopt;
    const std::string_view stamp = fileName.substr(baseName.size() + 1, stampLength);
    if (!isStamp(stamp))
        return std::nullopt;
    return std::string(stamp);
}

} // namespace Vexa
