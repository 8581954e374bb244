#include "TemporaryFileRegistry.h"

#include "Platform/TemporaryFileCleanup.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace Vexa::Platform {

namespace detail {

namespace {

// A program writes one or two files at a time; a few more slots cover writers on other threads.
constexpr int kSlots = 32;

enum SlotState : int { kFree, kFilling, kHeld };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX]{};
};

std::array<Slot, kSlots>& slots()
{
    // Never destroyed: a signal may arrive while static objects are being torn down.
    static auto* const table = new std::array<Slot, kSlots>;
    return *table;
}

} // namespace

int rememberTemporaryFile(const char* path)
{
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX)
        return -1;
    auto& table = slots();
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!table[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire))
            continue;
        std::memcpy(table[i].path, path, length + 1);
        table[i].state.store(kHeld, std::memory_order_release);
        return i;
    }
    return -1;
}

void forgetTemporaryFile(int slot)
{
    if (slot >= 0 && slot < kSlots)
        slots()[slot].state.store(kFree, std::memory_order_release);
}

void unlinkRememberedTemporaryFiles()
{
    for (Slot& slot : slots())
        if (slot.state.load(std::memory_order_acquire) == kHeld)
            ::unlink(slot.path);
}

} // namespace detail

namespace {

extern "C" void removeTemporaryFilesAndEnd(int signalNumber)
{
    detail::unlinkRememberedTemporaryFiles();
    // End as the signal would have, so the caller sees the usual status (128 + signal).
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

} // namespace

void removeTemporaryFilesOnTermination()
{
    struct sigaction action {};
    action.sa_handler = removeTemporaryFilesAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction previous {};
        // A signal the caller's parent chose to ignore (nohup, a farm's job wrapper) stays ignored.
        if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace Vexa::Platform
