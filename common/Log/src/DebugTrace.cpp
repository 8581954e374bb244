#include "Log/DebugTrace.h"

#include "Platform/LocalTime.h"

#include <mutex>

namespace Vexa {

namespace {

struct PrinterSlot {
    std::mutex mutex;
    DebugTracePrinter printer;
};

// Created on first use and never destroyed, so tracing works from static initialisers and
// destructors of other libraries in the bundle.
PrinterSlot& printerSlot()
{
    static PrinterSlot* const slot = new PrinterSlot;
    return *slot;
}

} // namespace

void setDebugTracePrinter(DebugTracePrinter printer)
{
    PrinterSlot& slot = printerSlot();
    const std::lock_guard lock(slot.mutex);
    slot.printer = std::move(printer);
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
    PrinterSlot& slot = printerSlot();
    const std::lock_guard lock(slot.mutex);
    if (slot.printer)
        slot.printer(formatDebugTrace(message, Platform::localNow().calendar));
}

} // namespace Vexa
