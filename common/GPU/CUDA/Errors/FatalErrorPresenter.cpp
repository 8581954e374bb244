#include "Errors/FatalErrorPresenter.h"

#include <mutex>

namespace Vexa {

namespace {
std::mutex presenterMutex;
FatalErrorPresenter& presenterSlot()
{
    static FatalErrorPresenter presenter;
    return presenter;
}
} // namespace

void setFatalErrorPresenter(FatalErrorPresenter presenter)
{
    std::lock_guard lock(presenterMutex);
    presenterSlot() = std::move(presenter);
}

void presentFatalError(std::string_view title, std::string_view text)
{
    FatalErrorPresenter presenter;
    {
        std::lock_guard lock(presenterMutex);
        presenter = presenterSlot();
    }
    if (!presenter)
        return;
    try {
        presenter(title, text);
    } catch (...) {
        // A dialog that fails to show must not turn the fatal path into a crash.
    }
}

} // namespace Vexa
