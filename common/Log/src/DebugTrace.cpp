#include "Log/DebugTrace.h"

#include "Platform/LocalTime.h"

#include <mutex>

namespace Vexa {

namespace {

std::mutex printerMutex;
DebugTracePrinter installedPrinter;

} // namespace

void setDebugTracePrinter(DebugTracePrinter printer)
{
    const std::lock_guard lock(printerMutex);
    installedPrinter = std::move(printer);
}

std::string formatDebugTrace(std::string_view message, const std::tm& t)
{
    std::string line = "[VEXA] ";
    line += std::to_string(t.tm_year + 1900) + "-" + std::to_string(t.tm_mon + 1) + "-" + std::to_string(t.tm_mday);
    line += " " + std::to_string(t.tm_hour) + ":" + std::to_string(t.tm_min) + ":" + std::to_string(t.tm_sec);
    line += " : ";
    line += message;
    return line;
}

void debugTrace(std::string_view message)
{
    const std::lock_guard lock(printerMutex);
    if (installedPrinter)
        installedPrinter(formatDebugTrace(message, Platform::localNow().calendar));
}

} // namespace Vexa
