#pragma once

#include "Dialogs/DialogRequest.h"

#include <memory>

namespace Vexa::Dialogs {

// Where a dialog goes: the window on the dialog thread, nowhere (headless: the neutral result
// at once, the text in the user log) or a script of queued answers. Every call blocks until
// the dialog is answered; the in-process "dialog open" flag and the user's dialog lock are
// taken by the caller, not here.
class IDialogBackend {
public:
    virtual ~IDialogBackend() = default;
    virtual DialogResult show(const DialogRequest& request) = 0;
    // The chosen path, or empty when cancelled.
    virtual std::string chooseFile(const FileChoiceRequest& request) = 0;
};

// Replaces every back-end of this process (nullptr restores the normal choice), for embedders
// and tests that answer dialogs in code. Like the scripted back-end it answers without a
// display; the in-process flag and the render-thread rule still apply.
void setDialogBackendOverride(std::shared_ptr<IDialogBackend> backend);

} // namespace Vexa::Dialogs
