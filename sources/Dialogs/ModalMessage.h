#pragma once
// Modal messages shown from render or parameter threads. The back-end decides how: the
// headless one (the default, and the only one on render nodes and background hosts) writes the
// message to the user log and returns at once, so nothing ever waits for a window.

#include <memory>
#include <string>

namespace Vexa {

class IModalMessageBackend {
public:
    virtual ~IModalMessageBackend() = default;
    // Returns once the user has closed the message (at once for back-ends without a window).
    virtual void showError(const std::string& title, const std::string& text) = 0;
};

// Logs "<title>: <text>" at error level.
class HeadlessModalMessageBackend final : public IModalMessageBackend {
public:
    void showError(const std::string& title, const std::string& text) override;
};

// Installs a back-end for the process; null restores the headless one.
void setModalMessageBackend(std::shared_ptr<IModalMessageBackend> backend);
void showModalError(const std::string& title, const std::string& text);

} // namespace Vexa
