#pragma once

#include "Log/UserLogIdentity.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace Vexa {

// "Vexa_" + product + major + minor + "_" + host name + process-role prefix, for example
// Vexa_Ondrelle15_DaVinciResolve. Host name and role come from the host, so they pass through
// the safe file-name filter: a host cannot steer the log outside its folder.
std::string logBaseName(const UserLogIdentity& identity);

// The archive stamp YYMMDD-HHMMSS of a local time (year minus 2000).
std::string logArchiveStamp(const std::tm& localTime);

std::string currentLogFileName(std::string_view baseName);
std::string archivedLogFileName(std::string_view baseName, std::string_view stamp);

// The stamp of `fileName` when it is exactly `baseName` + "_" + six digits + "-" + six digits
// + ".log"; nullopt for any other name. The base is compared literally, never used as a pattern.
std::optional<std::string> archivedLogStamp(std::string_view fileName, std::string_view baseName);

} // namespace Vexa
