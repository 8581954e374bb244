#pragma once

#include "Dialogs/DialogRequest.h"

#include <array>

namespace Vexa::Dialogs {

// The widgets of one dialog, drawn frame after frame into the current ImGui context.
class DialogContent {
public:
    // `iconTexture` is the OpenGL texture of the icon, 0 when there is none.
    DialogContent(const DialogRequest& request, unsigned int iconTexture);

    // Draws one frame. With `acceptInput` clear (the warm-up frames) nothing can close it.
    // True once the user closed the dialog; result() then holds the answer.
    bool draw(bool acceptInput);
    const DialogResult& result() const { return m_result; }

private:
    void drawIcon();
    void drawTitleAndMessage();
    void drawLinkButton(const std::string& label, const std::string& target);
    void drawButtons(bool acceptInput);
    void close(bool answer, bool keepText);

    DialogRequest m_request;
    unsigned int m_iconTexture;
    std::array<char, maxInputLength + 1> m_input{};
    bool m_focusInput = true;
    bool m_closed = false;
    DialogResult m_result;
};

} // namespace Vexa::Dialogs
