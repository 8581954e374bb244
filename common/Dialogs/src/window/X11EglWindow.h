#pragma once

#include <memory>
#include <string>

namespace Vexa::Dialogs {

// The dialog's own X11 window with an EGL OpenGL context, created, used and destroyed on the
// dialog thread only (its own display connection, so the host's X11 use is never touched).
// Undecorated, kept above other windows, centred on the screen, hidden between dialogs.
class X11EglWindow {
public:
    ~X11EglWindow();
    X11EglWindow(const X11EglWindow&) = delete;
    X11EglWindow& operator=(const X11EglWindow&) = delete;

    // Opens the display, creates the window and makes its OpenGL context current. Every
    // failure is written to the user log with the call that failed; nullptr then.
    static std::unique_ptr<X11EglWindow> create();

    // Resizes, centres on the screen, shows the window and gives it the keyboard focus.
    void show(int width, int height);
    void hide();
    void swapBuffers();

    // The display connection and window, for the input layer (Display* and Window).
    void* display() const { return m_display; }
    unsigned long window() const { return m_window; }
    // The WM_DELETE_WINDOW atom: a close request from the window manager.
    unsigned long deleteMessage() const { return m_deleteMessage; }

    // The window's X11 class name: one per process.
    static std::string className();

    // True once the connection to the X server broke: the dialog closes with its neutral result
    // and the window is not reused.
    bool connectionLost() const;

private:
    X11EglWindow() = default;
    bool setUp();
    void setWindowProperties();

    void* m_display = nullptr; // Display*
    unsigned long m_window = 0;
    unsigned long m_colormap = 0;
    unsigned long m_deleteMessage = 0;
    void* m_eglDisplay = nullptr;
    void* m_eglContext = nullptr;
    void* m_eglSurface = nullptr;
};

} // namespace Vexa::Dialogs
