#pragma once

// When a dialog may be shown at all. Without a display, on a background host or on a render
// thread nothing may wait for a user: dialogs return their neutral result at once and write
// their text to the user log. A message raised on a render thread of an interactive session
// (a GPU failure, an image too large) is handed to the dialog thread without waiting for it.

namespace Vexa::Dialogs {

// The plug-in declares a background (render-only) host at load.
void declareBackgroundHost(bool background);
bool backgroundHostDeclared();

// True when an X display is configured for this process ($DISPLAY set and not empty).
bool displayAvailable();

// Marks the current thread as a render thread for its lifetime. Nests.
class RenderThreadScope {
public:
    RenderThreadScope();
    ~RenderThreadScope();
    RenderThreadScope(const RenderThreadScope&) = delete;
    RenderThreadScope& operator=(const RenderThreadScope&) = delete;
};

bool onRenderThread();

} // namespace Vexa::Dialogs
