#pragma once

#include "Platform/NamedLock.h"

#include <memory>
#include <string>

namespace Vexa::Dialogs {

// The right to show one dialog: the in-process "dialog open" flag (a request made while a dialog
// is open, for example from a host call served meanwhile, gets its neutral result at once) and,
// for windows, the user's dialog lock shared by every process of the user's session.
class DialogPermit {
public:
    enum class Outcome {
        granted,
        nested,          // a dialog is open in this process
        busy,            // another process of the user shows one
        lockUnavailable, // the lock file cannot be used
    };

    static std::unique_ptr<DialogPermit> acquire(bool withUserLock, Outcome& outcome);
    ~DialogPermit();
    DialogPermit(const DialogPermit&) = delete;
    DialogPermit& operator=(const DialogPermit&) = delete;

private:
    explicit DialogPermit(std::unique_ptr<Platform::NamedLock> userLock) : m_userLock(std::move(userLock)) {}
    std::unique_ptr<Platform::NamedLock> m_userLock;
};

// The user's dialog lock file name: one per user, so another user cannot hold ours.
std::string userDialogLockName();

} // namespace Vexa::Dialogs
