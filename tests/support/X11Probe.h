/*
 * Wraps one Xlib connection. It polls the root window's direct children every 20 ms for a viewable
 * window with a given title, polls a window until it is no longer viewable, copies a window's
 * pixels into an 8-bit RGB Screenshot, and sends key presses through XTest. Each call needs
 * connected() to be true first, and the connection closes with the object.
 */
#pragma once
// A test's own connection to an X display: finds the dialog window, takes screenshots of it
// and types on it through XTest, as a user would.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace Vexa::Testing {

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // rows top to bottom

    // Rows of 3 bytes per pixel, top to bottom: with width 10, pixel (2, 1) starts at byte (1·10 +
    // 2)·3 = 36.
    const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

class X11Probe {
public:
    // A window that is gone (destroyed at unload) reads as not viewable instead of ending the test.
    explicit X11Probe(const std::string& display) : m_display(XOpenDisplay(display.c_str()))
    {
        // The handler is installed for the whole process and ignores every X error, so a failed
        // request shows up only in the calling function's return value.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~X11Probe()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    bool connected() const { return m_display != nullptr; }

    // The viewable top-level window titled `title`; 0 when none appears within `timeout`.
    Window waitForWindow(const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (const Window found = findViewable(title))
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

    bool isViewable(Window window)
    {
        XWindowAttributes attributes{};
        // XGetWindowAttributes returns 0 for a missing window, which reads as not viewable.
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
    }

    // Waits until the window is unmapped; false on time-out.
    bool waitUntilHidden(Window window, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!isViewable(window))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    XWindowAttributes attributes(Window window)
    {
        // Zero-initialised, so a failed query yields width and height 0.
        XWindowAttributes result{};
        XGetWindowAttributes(m_display, window, &result);
        return result;
    }

    Screenshot capture(Window window)
    {
        Screenshot shot;
        const XWindowAttributes size = attributes(window);
        XImage* image =
            XGetImage(m_display, window, 0, 0, static_cast<unsigned>(size.width), static_cast<unsigned>(size.height),
                      AllPlanes, ZPixmap);
        // A failed grab returns an empty Screenshot with width and height 0.
        if (!image)
            return shot;
        shot.width = size.width;
        shot.height = size.height;
        shot.rgb.resize(static_cast<std::size_t>(size.width) * size.height * 3);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                std::uint8_t* out = &shot.rgb[(static_cast<std::size_t>(y) * size.width + x) * 3];
                // Each channel is masked, then shifted down by the mask's trailing zero bits; with
                // red_mask 0xFF0000 the shift is 16 and bits 16-23 become the red byte.
                out[0] = static_cast<std::uint8_t>((pixel & image->red_mask) >> shiftOf(image->red_mask));
                out[1] = static_cast<std::uint8_t>((pixel & image->green_mask) >> shiftOf(image->green_mask));
                out[2] = static_cast<std::uint8_t>((pixel & image->blue_mask) >> shiftOf(image->blue_mask));
            }
        XDestroyImage(image);
        return shot;
    }

    // Presses and releases a key (with Shift when `shifted`) where the keyboard focus is.
    void type(KeySym symbol, bool shifted = false)
    {
        const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
        const KeyCode key = XKeysymToKeycode(m_display, symbol);
        // The order is Shift down, key down, key up, Shift up, so the key is read as shifted.
        if (shifted)
            XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
        XTestFakeKeyEvent(m_display, key, True, CurrentTime);
        XTestFakeKeyEvent(m_display, key, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
        // Sends the queued fake events at once instead of leaving them in Xlib's buffer.
        XFlush(m_display);
    }

    Display* display() const { return m_display; }

private:
    // Counts the trailing zero bits of the mask; a zero mask gives 0.
    static int shiftOf(unsigned long mask)
    {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return shift;
    }

    // Only the root window's direct children are checked. A child matches when its fetched name
    // equals the title exactly and it is viewable, and the loop stops at the first match.
    Window findViewable(const std::string& title)
    {
        Window root = DefaultRootWindow(m_display);
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (!XQueryTree(m_display, root, &root, &parent, &children, &count))
            return 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(m_display, children[i], &name) && name) {
                if (title == name && isViewable(children[i]))
                    found = children[i];
                // Each fetched name and the child list are freed with XFree, as Xlib allocated
                // them.
                XFree(name);
            }
        }
        if (children)
            XFree(children);
        return found;
    }

    Display* m_display;
};

} // namespace Vexa::Testing
