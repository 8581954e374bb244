/*
 * Owns the dialog's X11 window and its EGL OpenGL context. create runs setUp, which does the
 * following: opens an X connection, installs error handlers that spare the host process, picks a
 * config with a 24-bit visual, creates the window with its manager hints, and makes an OpenGL 3.0
 * context current on it. Any failure makes create return null, and the destructor frees whatever
 * was made. show centres the window at a fixed size and focuses it once mapped, hide unmaps it,
 * and swapBuffers presents a frame. The lost-connection flag and our display pointer are globals,
 * because Xlib's handlers receive no object.
 */
#include "X11EglWindow.h"

#include "Log/LogMessage.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <unistd.h>

namespace Vexa::Dialogs {

namespace {

constexpr const char* windowTitle = "Dialog";
// className appends the process id to this prefix, giving one window class per process.
constexpr const char* windowClassPrefix = "Vexa_ImGuiDialog_";
constexpr const char* windowClassGroup = "Ondrelle";
// A first size; every dialog sets its own before it is shown.
constexpr int initialWidth = 420;
constexpr int initialHeight = 400;
// How long show() waits for the server to map the window before giving it the focus.
constexpr auto mapTimeout = std::chrono::milliseconds(1000);

Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

void logFailure(const char* call)
{
    logMessage(std::string(call) + " failed.", LogLevel::error);
}

// The _MOTIF_WM_HINTS record: flags, functions, decorations, input mode, status.
constexpr unsigned long motifHintDecorations = 1UL << 1;

// A config whose X visual is 24 bits deep: a 32-bit visual would make some compositors blend
// the dialog with what lies below it.
EGLConfig chooseConfig(EGLDisplay eglDisplay, Display* display)
{
    // Only colour sizes are requested; the visual's depth is checked by the loop below, config by
    // config.
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,     8,              EGL_GREEN_SIZE,      8,
                                 EGL_BLUE_SIZE,    8,              EGL_NONE};
    EGLint count = 0;
    // The first call only counts the matches, so the vector can be sized for the second call.
    if (!eglChooseConfig(eglDisplay, attributes, nullptr, 0, &count) || count <= 0)
        return nullptr;
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    if (!eglChooseConfig(eglDisplay, attributes, configs.data(), count, &count))
        return nullptr;
    EGLConfig fallback = nullptr;
    for (EGLint i = 0; i < count; ++i) {
        EGLint visualId = 0;
        // A config with no X visual cannot back an X window, so it is skipped.
        if (!eglGetConfigAttrib(eglDisplay, configs[i], EGL_NATIVE_VISUAL_ID, &visualId) || visualId == 0)
            continue;
        XVisualInfo wanted{};
        wanted.visualid = static_cast<VisualID>(visualId);
        int found = 0;
        XVisualInfo* info = XGetVisualInfo(display, VisualIDMask, &wanted, &found);
        if (!info)
            continue;
        const int depth = info->depth;
        XFree(info);
        if (depth == 24)
            return configs[i];
        // When no 24-bit visual exists, the first usable config of another depth is used; the
        // result is null only when no config has a visual.
        if (!fallback)
            fallback = configs[i];
    }
    return fallback;
}

// Xlib's default handlers end the whole process on any error, and the process is the host.
// Errors on our own connection are logged and otherwise ignored; the others go on to whatever
// handler was there before ours.
std::atomic<Display*> g_ourDisplay{nullptr};
std::atomic<bool> g_connectionLost{false};
XErrorHandler g_previousErrorHandler = nullptr;

// Errors are told apart by connection, so one handler serves both the host and the dialog.
int onXError(Display* display, XErrorEvent* event)
{
    if (display == g_ourDisplay.load()) {
        char text[128] = {};
        XGetErrorText(display, event->error_code, text, sizeof text);
        logMessage(std::string("X11 error in the dialog window: ") + text, LogLevel::warning);
        return 0;
    }
    return g_previousErrorHandler ? g_previousErrorHandler(display, event) : 0;
}

// Only for our connection: the broken connection ends the dialog, not the host.
void onConnectionLost(Display*, void*)
{
    // Set from Xlib's IO error path; the frame loop reads it through connectionLost and ends the
    // dialog.
    g_connectionLost = true;
    logMessage("The dialog window lost its X server connection.", LogLevel::error);
}

} // namespace

bool X11EglWindow::connectionLost() const
{
    return g_connectionLost.load();
}

std::string X11EglWindow::className()
{
    // For example, process 4242 gets the class Vexa_ImGuiDialog_4242.
    return windowClassPrefix + std::to_string(::getpid());
}

std::unique_ptr<X11EglWindow> X11EglWindow::create()
{
    std::unique_ptr<X11EglWindow> window(new X11EglWindow);
    // On failure the unique_ptr drops the half-built window, and the destructor frees what setUp
    // had already made.
    if (!window->setUp())
        return nullptr;
    logMessage("X11 + EGL dialog window created.");
    return window;
}

bool X11EglWindow::setUp()
{
    // XInitThreads must come before any other Xlib call for Xlib to be used from several threads.
    XInitThreads();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        logFailure("XOpenDisplay()");
        return false;
    }
    m_display = display;
    // A new connection clears any loss reported for an earlier one.
    g_connectionLost = false;
    g_ourDisplay = display;
    const XErrorHandler previous = XSetErrorHandler(onXError);
    // This stops a second setUp, made while our handler is still installed, from recording
    // onXError as its own predecessor and then calling itself.
    if (previous != onXError)
        g_previousErrorHandler = previous;
    // With an exit handler set, Xlib calls onConnectionLost in place of its default exit when the
    // connection breaks.
    XSetIOErrorExitHandler(display, onConnectionLost, nullptr);

    // The X11 platform call binds EGL to this same connection rather than opening another.
    EGLDisplay eglDisplay = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, display, nullptr);
    if (eglDisplay == EGL_NO_DISPLAY) {
        logFailure("eglGetPlatformDisplay()");
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(eglDisplay, &major, &minor)) {
        logFailure("eglInitialize()");
        return false;
    }
    m_eglDisplay = eglDisplay;
    // Desktop OpenGL rather than OpenGL ES, matching EGL_OPENGL_BIT in chooseConfig.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        logFailure("eglBindAPI()");
        return false;
    }
    EGLConfig config = chooseConfig(eglDisplay, display);
    if (!config) {
        logFailure("eglChooseConfig()");
        return false;
    }
    EGLint visualId = 0;
    // chooseConfig only returns configs whose visual id it already looked up successfully, so this
    // lookup repeats one that worked.
    eglGetConfigAttrib(eglDisplay, config, EGL_NATIVE_VISUAL_ID, &visualId);
    XVisualInfo wanted{};
    wanted.visualid = static_cast<VisualID>(visualId);
    int found = 0;
    XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask, &wanted, &found);
    if (!visual) {
        logFailure("XGetVisualInfo()");
        return false;
    }

    const Window root = RootWindow(display, visual->screen);
    // The chosen visual may differ from the root window's default, so it needs a colormap of its
    // own.
    m_colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = m_colormap;
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    // These masks select the events ImGuiX11Input::processEvent reads, plus exposure and structure
    // changes.
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | FocusChangeMask | ExposureMask | StructureNotifyMask;
    m_window = XCreateWindow(display, root, 0, 0, initialWidth, initialHeight, 0, visual->depth, InputOutput,
                             visual->visual, CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    XFree(visual);
    if (!m_window) {
        logFailure("XCreateWindow()");
        return false;
    }
    setWindowProperties();

    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(eglDisplay, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        logFailure("eglCreateContext()");
        return false;
    }
    m_eglContext = context;
    // For the X11 platform, EGL takes a pointer to the Window id, not the id itself.
    EGLSurface surface = eglCreatePlatformWindowSurface(eglDisplay, config, &m_window, nullptr);
    if (surface == EGL_NO_SURFACE) {
        logFailure("eglCreatePlatformWindowSurface()");
        return false;
    }
    m_eglSurface = surface;
    if (!eglMakeCurrent(eglDisplay, surface, surface, context)) {
        logFailure("eglMakeCurrent()");
        return false;
    }
    // An interval of 1 ties buffer swaps to the display refresh where the driver honours it.
    eglSwapInterval(eglDisplay, 1);
    return true;
}

void X11EglWindow::setWindowProperties()
{
    Display* display = asDisplay(m_display);
    XStoreName(display, m_window, windowTitle);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // Format 8 with a length of 6 covers exactly the six characters of windowTitle, without a
    // terminator.
    XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(windowTitle), 6);

    std::string name = className();
    std::string group = windowClassGroup;
    XClassHint classHint{name.data(), group.data()};
    XSetClassHint(display, m_window, &classHint);

    // The flags mark only the decorations field as set, and its value of 0 asks for a window with
    // no title bar or border.
    const std::array<unsigned long, 5> motif{motifHintDecorations, 0, 0, 0, 0};
    const Atom motifAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, m_window, motifAtom, motifAtom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif.data()), static_cast<int>(motif.size()));

    // These are set before the first map, so the window manager reads the above-others state and
    // the dialog type when it first manages the window.
    const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&above), 1);
    const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dialogType), 1);

    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, m_window, &deleteWindow, 1);
    // Kept so processEvent can tell a close request apart from other client messages.
    m_deleteMessage = deleteWindow;
}

void X11EglWindow::show(int width, int height)
{
    Display* display = asDisplay(m_display);
    const int screen = DefaultScreen(display);
    // Centres on the default screen: a 420 x 400 dialog on a 1920 x 1080 screen lands at 750, 340.
    const int x = (DisplayWidth(display, screen) - width) / 2;
    const int y = (DisplayHeight(display, screen) - height) / 2;

    // A fixed size at a fixed place, which window managers keep.
    XSizeHints hints{};
    hints.flags = PPosition | USPosition | PSize | PMinSize | PMaxSize;
    hints.x = x;
    hints.y = y;
    // Equal minimum and maximum sizes keep the window from being resized under managers that
    // honour the hints.
    hints.width = hints.min_width = hints.max_width = width;
    hints.height = hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display, m_window, &hints);
    XMoveResizeWindow(display, m_window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XMapRaised(display, m_window);
    XFlush(display);

    // The focus can only go to a window the server shows.
    const auto deadline = std::chrono::steady_clock::now() + mapTimeout;
    for (;;) {
        XWindowAttributes state{};
        if (XGetWindowAttributes(display, m_window, &state) && state.map_state == IsViewable)
            break;
        // If the window is still not mapped after a second, show returns without setting the
        // focus; the window stays mapped.
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // RevertToParent sends the focus to the parent if this window goes away.
    XSetInputFocus(display, m_window, RevertToParent, CurrentTime);
    XFlush(display);
}

void X11EglWindow::hide()
{
    Display* display = asDisplay(m_display);
    XUnmapWindow(display, m_window);
    XFlush(display);
}

void X11EglWindow::swapBuffers()
{
    eglSwapBuffers(m_eglDisplay, m_eglSurface);
}

X11EglWindow::~X11EglWindow()
{
    if (m_eglDisplay) {
        // The context is released first, so neither the surface nor the context is current when
        // freed.
        eglMakeCurrent(m_eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_eglSurface)
            eglDestroySurface(m_eglDisplay, m_eglSurface);
        if (m_eglContext)
            eglDestroyContext(m_eglDisplay, m_eglContext);
        eglTerminate(m_eglDisplay);
        eglReleaseThread();
    }
    if (m_display) {
        Display* display = asDisplay(m_display);
        if (m_window)
            XDestroyWindow(display, m_window);
        if (m_colormap)
            XFreeColormap(display, m_colormap);
        XCloseDisplay(display);
        // From here on, onXError passes every error on to the previous handler.
        g_ourDisplay = nullptr;
        // The host keeps calling Xlib after our code is unloaded: the handler before ours goes
        // back, unless someone replaced ours meanwhile.
        const XErrorHandler current = XSetErrorHandler(g_previousErrorHandler);
        if (current != onXError)
            XSetErrorHandler(current);
        // Cleared so a later setUp records whatever handler is installed at that time.
        g_previousErrorHandler = nullptr;
    }
}

} // namespace Vexa::Dialogs
