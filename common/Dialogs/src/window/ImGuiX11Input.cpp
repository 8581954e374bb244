/*
 * Turns the dialog window's X11 events into ImGui's legacy IO fields: key states through a fixed
 * keysym table, typed text through an input method or the keymap, mouse position, buttons and
 * wheel, and focus. Each frame, newFrame also sets the display size and time step. newFrame drains
 * the queue through processEvent, and PressState holds back the release of a key or button pressed
 * in the same batch. The constructor registers the table rows as io.KeyMap indices and creates the
 * cursors that updateCursor switches between; the destructor frees them along with the input
 * method.
 */
#include "ImGuiX11Input.h"

#include "X11EglWindow.h"

#include <imgui.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <array>
#include <chrono>

namespace Vexa::Dialogs {

namespace {

Display* displayOf(X11EglWindow& window)
{
    return static_cast<Display*>(window.display());
}

// Our own key indices into io.KeysDown: one per ImGui key the dialogs and text fields use.
struct KeyRow {
    ImGuiKey_ key;
    KeySym symbol;
    KeySym alternative;
};

// Row order is the index used in io.KeyMap and io.KeysDown; the alternative column catches keypad
// and shifted keysyms, such as XK_ISO_Left_Tab for Shift+Tab.
constexpr std::array<KeyRow, 21> keyTable{{
    {ImGuiKey_Tab, XK_Tab, XK_ISO_Left_Tab},
    {ImGuiKey_LeftArrow, XK_Left, XK_KP_Left},
    {ImGuiKey_RightArrow, XK_Right, XK_KP_Right},
    {ImGuiKey_UpArrow, XK_Up, XK_KP_Up},
    {ImGuiKey_DownArrow, XK_Down, XK_KP_Down},
    {ImGuiKey_PageUp, XK_Page_Up, XK_KP_Page_Up},
    {ImGuiKey_PageDown, XK_Page_Down, XK_KP_Page_Down},
    {ImGuiKey_Home, XK_Home, XK_KP_Home},
    {ImGuiKey_End, XK_End, XK_KP_End},
    {ImGuiKey_Insert, XK_Insert, XK_KP_Insert},
    {ImGuiKey_Delete, XK_Delete, XK_KP_Delete},
    {ImGuiKey_Backspace, XK_BackSpace, XK_BackSpace},
    {ImGuiKey_Space, XK_space, XK_KP_Space},
    {ImGuiKey_Enter, XK_Return, XK_KP_Enter},
    {ImGuiKey_Escape, XK_Escape, XK_Escape},
    {ImGuiKey_A, XK_a, XK_A},
    {ImGuiKey_C, XK_c, XK_C},
    {ImGuiKey_V, XK_v, XK_V},
    {ImGuiKey_X, XK_x, XK_X},
    {ImGuiKey_Y, XK_y, XK_Y},
    {ImGuiKey_Z, XK_z, XK_Z},
}};

// Every index fits the batch bookkeeping in ImGuiX11Input.
static_assert(keyTable.size() <= 32);

// Linear search over the 21 rows; -1 means a key ImGui is not told about.
int keyIndexOf(KeySym symbol)
{
    for (std::size_t i = 0; i < keyTable.size(); ++i)
        if (keyTable[i].symbol == symbol || keyTable[i].alternative == symbol)
            return static_cast<int>(i);
    return -1;
}

double secondsNow()
{
    using namespace std::chrono;
    // Uses the steady clock, so changes to the wall clock never give a negative time step.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void setModifiers(ImGuiIO& io, unsigned int state)
{
    // Refreshed only from key events, so the modifiers ImGui sees change only when a key event
    // arrives.
    io.KeyCtrl = (state & ControlMask) != 0;
    io.KeyShift = (state & ShiftMask) != 0;
    io.KeyAlt = (state & Mod1Mask) != 0;
    io.KeySuper = (state & Mod4Mask) != 0;
}

} // namespace

ImGuiX11Input::ImGuiX11Input(X11EglWindow& window) : m_window(window)
{
    ImGuiIO& io = ImGui::GetIO();
    io.BackendPlatformName = "ondrelle_x11";
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    // KeyMap sends each ImGui key to its row in keyTable, which is the same index processEvent
    // sets in io.KeysDown.
    for (std::size_t i = 0; i < keyTable.size(); ++i)
        io.KeyMap[keyTable[i].key] = static_cast<int>(i);

    Display* display = displayOf(window);
    // An input method gives composed and non-Latin text; without one, Latin-1 from the keymap.
    if (XIM method = XOpenIM(display, nullptr, nullptr, nullptr)) {
        m_inputMethod = method;
        m_inputContext = XCreateIC(method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                                   static_cast<Window>(window.window()), XNFocusWindow,
                                   static_cast<Window>(window.window()), nullptr);
    }
    // XC_hand2, XC_left_ptr and XC_xterm back ImGui's hand, arrow and text-input cursors in
    // updateCursor.
    m_handCursor = XCreateFontCursor(display, XC_hand2);
    m_arrowCursor = XCreateFontCursor(display, XC_left_ptr);
    m_textCursor = XCreateFontCursor(display, XC_xterm);

    // The mouse starts where the pointer is.
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    // The coordinates are relative to the dialog window, matching the motion events processEvent
    // reads.
    if (XQueryPointer(display, static_cast<Window>(window.window()), &root, &child, &rootX, &rootY, &x, &y, &mask))
        io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    m_lastTime = secondsNow();
}

ImGuiX11Input::~ImGuiX11Input()
{
    Display* display = displayOf(m_window);
    // The window's cursor is reset before the cursors it may be using are freed.
    XUndefineCursor(display, static_cast<Window>(m_window.window()));
    for (const unsigned long cursor : {m_handCursor, m_arrowCursor, m_textCursor})
        if (cursor)
            XFreeCursor(display, cursor);
    if (m_inputContext)
        XDestroyIC(static_cast<XIC>(m_inputContext));
    if (m_inputMethod)
        XCloseIM(static_cast<XIM>(m_inputMethod));
}

bool ImGuiX11Input::processEvent(void* rawEvent)
{
    XEvent& event = *static_cast<XEvent*>(rawEvent);
    ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case KeyPress:
    case KeyRelease: {
        const bool down = event.type == KeyPress;
        setModifiers(io, event.xkey.state);
        // Index 0 gives the unshifted keysym, so Shift+A is still XK_a and finds the ImGuiKey_A
        // row.
        const KeySym symbol = XLookupKeysym(&event.xkey, 0);
        if (const int index = keyIndexOf(symbol); index >= 0)
            m_keys.set(io.KeysDown, static_cast<std::size_t>(index), down);
        if (!down)
            break;
        // Each lookup is told one byte less than the buffer, so text[length] can always hold the
        // terminator.
        char text[64] = {};
        KeySym typed = 0;
        int length = 0;
        if (m_inputContext) {
            Status status = 0;
            length = Xutf8LookupString(static_cast<XIC>(m_inputContext), &event.xkey, text, sizeof text - 1, &typed,
                                       &status);
            // Any other status, such as a keysym with no text or a buffer overflow, adds no
            // characters.
            if (status != XLookupChars && status != XLookupBoth)
                length = 0;
        } else {
            length = XLookupString(&event.xkey, text, sizeof text - 1, &typed, nullptr);
        }
        // Control characters are keys, not text.
        if (length > 0 && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7f) {
            text[length] = '\0';
            io.AddInputCharactersUTF8(text);
        }
        break;
    }
    case MotionNotify:
        io.MousePos = ImVec2(static_cast<float>(event.xmotion.x), static_cast<float>(event.xmotion.y));
        break;
    case LeaveNotify:
        // -FLT_MAX tells ImGui the mouse is away, so no widget stays hovered after the pointer
        // leaves.
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        break;
    case ButtonPress:
    case ButtonRelease: {
        const bool down = event.type == ButtonPress;
        // Button events carry their own position, so a click with no motion before it still lands
        // where it was made.
        io.MousePos = ImVec2(static_cast<float>(event.xbutton.x), static_cast<float>(event.xbutton.y));
        switch (event.xbutton.button) {
        case Button1:
            m_buttons.set(io.MouseDown, 0, down);
            break;
        // X numbers the right button 3 and the middle button 2, while ImGui's MouseDown uses 0 for
        // left, 1 for right and 2 for middle.
        case Button3:
            m_buttons.set(io.MouseDown, 1, down);
            break;
        case Button2:
            m_buttons.set(io.MouseDown, 2, down);
            break;
        case Button4:
            // The wheel arrives as presses of buttons 4 and 5; each press counts as one notch, and
            // releases are ignored.
            if (down)
                io.MouseWheel += 1.0f;
            break;
        case Button5:
            if (down)
                io.MouseWheel -= 1.0f;
            break;
        default:
            break;
        }
        break;
    }
    case FocusIn:
        if (m_inputContext)
            XSetICFocus(static_cast<XIC>(m_inputContext));
        io.AddFocusEvent(true);
        break;
    case FocusOut:
        if (m_inputContext)
            XUnsetICFocus(static_cast<XIC>(m_inputContext));
        io.AddFocusEvent(false);
        break;
    case ClientMessage:
        // A close from the window manager is a ClientMessage whose first long is the
        // WM_DELETE_WINDOW atom.
        return static_cast<unsigned long>(event.xclient.data.l[0]) == m_window.deleteMessage();
    default:
        break;
    }
    return false;
}

template <std::size_t Count>
void ImGuiX11Input::PressState<Count>::set(bool* down, std::size_t index, bool pressed)
{
    // Worked case: a press then a release of the same index in one batch first sets down, then
    // only marks the release. The next startBatch clears down, so ImGui sees the key held for one
    // frame.
    if (pressed) {
        down[index] = true;
        pressedInBatch[index] = true;
        releaseDeferred[index] = false;
    } else if (pressedInBatch[index]) {
        releaseDeferred[index] = true;
    } else {
        down[index] = false;
    }
}

template <std::size_t Count>
void ImGuiX11Input::PressState<Count>::startBatch(bool* down)
{
    // Applies the releases held back in the previous batch before any new events are read.
    for (std::size_t i = 0; i < Count; ++i)
        if (releaseDeferred[i])
            down[i] = false;
    pressedInBatch.fill(false);
    releaseDeferred.fill(false);
}

bool ImGuiX11Input::newFrame(bool readEvents)
{
    ImGuiIO& io = ImGui::GetIO();
    m_keys.startBatch(io.KeysDown);
    m_buttons.startBatch(io.MouseDown);

    Display* display = displayOf(m_window);
    bool closeRequested = false;
    // With readEvents clear the queue is left untouched, but the deferred releases above are still
    // applied.
    while (readEvents && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // The input method may consume events it composes from.
        if (XFilterEvent(&event, None))
            continue;
        // Written this way round so processEvent still runs after a close has already been seen.
        closeRequested = processEvent(&event) || closeRequested;
        // ImGui applies a frame's text before its keys: one press per frame keeps fast typing
        // (or synthetic input) in the order it was typed.
        if (event.type == KeyPress || event.type == ButtonPress)
            break;
    }

    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, static_cast<Window>(m_window.window()), &attributes))
        io.DisplaySize = ImVec2(static_cast<float>(attributes.width), static_cast<float>(attributes.height));
    const double now = secondsNow();
    // A clock that has not moved would give a zero step, and ImGui requires a positive one; 1/60 s
    // is used instead.
    io.DeltaTime = now > m_lastTime ? static_cast<float>(now - m_lastTime) : 1.0f / 60.0f;
    m_lastTime = now;
    return closeRequested;
}

void ImGuiX11Input::updateCursor()
{
    unsigned long wanted = m_arrowCursor;
    switch (ImGui::GetMouseCursor()) {
    case ImGuiMouseCursor_Hand:
        wanted = m_handCursor;
        break;
    case ImGuiMouseCursor_TextInput:
        wanted = m_textCursor;
        break;
    default:
        break;
    }
    // m_shownCursor starts at 0, so the first call always sets the cursor; later calls reach the
    // server only when the shape changes.
    if (wanted == m_shownCursor)
        return;
    m_shownCursor = wanted;
    XDefineCursor(displayOf(m_window), static_cast<Window>(m_window.window()), wanted);
}

} // namespace Vexa::Dialogs
