#pragma once

#include "Log/UserLogIdentity.h"
#include "Platform/SystemInfo.h"

#include <ctime>
#include <string>

namespace Vexa {

// The block that opens every log: product, version, start time and what support needs to
// know about the machine and the host. Ends with a rule line and a newline.
std::string formatLogHeader(const UserLogIdentity& identity, const std::tm& startTime,
                            const Platform::SystemInfo& system);

} // namespace Vexa
