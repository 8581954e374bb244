#pragma once

#include "DialogPermit.h"
#include "Dialogs/DialogRequest.h"

#include <memory>
#include <optional>

namespace Vexa::Dialogs {

// Shows the request in the dialog window, drawn on the dialog thread. With `wait` the caller
// blocks until the user closes it; without, the result is neutral and the permit is released
// when the dialog closes. nullopt when the dialog was not shown (the window could not be set up,
// or the host is shutting down).
std::optional<DialogResult> showInDialogWindow(const DialogRequest& request, std::unique_ptr<DialogPermit> permit,
                                               bool wait);

// Closes an open dialog with its neutral result and joins the dialog thread.
void shutdownDialogWindow();

} // namespace Vexa::Dialogs
