/*
 * Holds the process-wide modal-message back-end in a locked slot and routes each error through it,
 * falling back to logging when none is installed.
 */
#include "Dialogs/ModalMessage.h"

#include "Log/LogMessage.h"

#include <mutex>

namespace Vexa {

namespace {

struct BackendSlot {
    std::mutex mutex;
    std::shared_ptr<IModalMessageBackend> backend;
};

BackendSlot& slot()
{
    // Allocated and never deleted, so the slot still exists during static destruction.
    static BackendSlot* instance = new BackendSlot;
    return *instance;
}

} // namespace

void HeadlessModalMessageBackend::showError(const std::string& title, const std::string& text)
{
    logMessage(title + " (not shown, no dialog in this session): " + text, LogLevel::error);
}

void setModalMessageBackend(std::shared_ptr<IModalMessageBackend> backend)
{
    BackendSlot& s = slot();
    std::lock_guard lock(s.mutex);
    s.backend = std::move(backend);
}

void showModalError(const std::string& title, const std::string& text)
{
    std::shared_ptr<IModalMessageBackend> backend;
    {
        BackendSlot& s = slot();
        std::lock_guard lock(s.mutex);
        // Copied under the lock and called outside it, so a back-end that waits for the user never
        // blocks setModalMessageBackend, and the copy keeps a replaced back-end alive until it
        // returns.
        backend = s.backend;
    }
    if (!backend) {
        HeadlessModalMessageBackend headless;
        headless.showError(title, text);
        return;
    }
    backend->showError(title, text);
}

} // namespace Vexa
