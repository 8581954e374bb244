#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace Vexa {

// The developer trace channel. Lines go to whatever printer the OpenFX support layer installs
// (its own trace log, active only in its development builds); with none installed they are
// dropped. The printer is called under a lock, one line at a time, and must not trace itself.
using DebugTracePrinter = std::function<void(std::string_view line)>;
void setDebugTracePrinter(DebugTracePrinter printer);

// "[VEXA] " + local time as year-month-day hour:minute:second without leading zeros
// + " : " + message.
std::string formatDebugTrace(std::string_view message, const std::tm& localTime);

void debugTrace(std::string_view message);

} // namespace Vexa
