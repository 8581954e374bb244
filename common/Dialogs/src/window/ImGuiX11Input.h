#pragma once

#include <array>

namespace Vexa::Dialogs {

class X11EglWindow;

// Feeds the dialog window's X11 events (keys, text, mouse, focus, size) to the current ImGui
// context, and shows ImGui's mouse cursor. One per ImGui context; on the dialog thread only.
class ImGuiX11Input {
public:
    explicit ImGuiX11Input(X11EglWindow& window);
    ~ImGuiX11Input();
    ImGuiX11Input(const ImGuiX11Input&) = delete;
    ImGuiX11Input& operator=(const ImGuiX11Input&) = delete;

    // Starts the frame's input state: display size, time step and, with `readEvents`, every
    // pending event (mouse, keys, text, focus). True when the window manager asked to close the
    // window. The warm-up frames leave events queued for the first real frame.
    bool newFrame(bool readEvents);
    // Shows the cursor shape ImGui asked for in the frame just drawn.
    void updateCursor();

private:
    bool processEvent(void* event);

    // A press and its release read in one batch (a quick tap, or synthetic input) would never
    // be seen down by ImGui: such releases wait for the next frame.
    template <std::size_t Count>
    struct PressState {
        std::array<bool, Count> pressedInBatch{};
        std::array<bool, Count> releaseDeferred{};

        void set(bool* down, std::size_t index, bool pressed);
        void startBatch(bool* down);
    };
    PressState<32> m_keys;
    PressState<3> m_buttons;

    X11EglWindow& m_window;
    void* m_inputMethod = nullptr;  // XIM
    void* m_inputContext = nullptr; // XIC
    unsigned long m_handCursor = 0;
    unsigned long m_arrowCursor = 0;
    unsigned long m_textCursor = 0;
    unsigned long m_shownCursor = 0;
    double m_lastTime = 0.0;
};

} // namespace Vexa::Dialogs
