/*
 * Grants the right to show one dialog. An atomic flag covers this process, and an optional named
 * lock covers the user's other processes. acquire sets the flag first and clears it again whenever
 * the user lock is refused, so only a granted permit leaves it set.
 */
#include "DialogPermit.h"

#include "Platform/NamedLock.h"

#include <atomic>

#include <unistd.h>

namespace Vexa::Dialogs {

namespace {

std::atomic<bool> g_dialogOpen{false};

} // namespace

std::string userDialogLockName()
{
    // The effective user id suffix gives each user a separate lock.
    return "Global\\Vexa_Resolve_ImGuiDialog_Mutex_" + std::to_string(::geteuid());
}

std::unique_ptr<DialogPermit> DialogPermit::acquire(bool withUserLock, Outcome& outcome)
{
    // exchange tests and sets in one step, so two racing threads cannot both be granted.
    if (g_dialogOpen.exchange(true, std::memory_order_acq_rel)) {
        outcome = Outcome::nested;
        return nullptr;
    }
    std::unique_ptr<Platform::NamedLock> userLock;
    if (withUserLock) {
        userLock = std::make_unique<Platform::NamedLock>(userDialogLockName());
        switch (userLock->tryLock()) {
        case Platform::NamedLock::Result::acquired:
            break;
        case Platform::NamedLock::Result::busy:
            g_dialogOpen.store(false, std::memory_order_release);
            outcome = Outcome::busy;
            return nullptr;
        case Platform::NamedLock::Result::unavailable:
            g_dialogOpen.store(false, std::memory_order_release);
            outcome = Outcome::lockUnavailable;
            return nullptr;
        }
    }
    outcome = Outcome::granted;
    return std::unique_ptr<DialogPermit>(new DialogPermit(std::move(userLock)));
}

DialogPermit::~DialogPermit()
{
    // The lock is freed before the flag, so anyone who next gets the flag finds the user lock
    // free.
    m_userLock.reset(); // unlocks
    g_dialogOpen.store(false, std::memory_order_release);
}

} // namespace Vexa::Dialogs
