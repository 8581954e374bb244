/*
 * Builds a headless OpenGL 3.3 core context. It loads EGL, finds a working display, then creates a
 * config, a context and, only when the display cannot run without a surface, a 1 x 1 pbuffer. It
 * makes them current and then loads the OpenGL entry points. Each failed step returns null with a
 * one-line reason, and the half-built object's destructor releases whatever was already created.
 */
#include "OffscreenGL/OffscreenContext.h"

#include <glad/egl.h>
#include <glad/gl.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace Vexa::OffscreenGL {

namespace {

// Matches whole words only: a hit must start the list or follow a space, and end at a space or the
// terminator. With list "EGL_KHR_ab" and name "EGL_KHR_a" the single hit is followed by 'b', so
// the answer is false; a null list is false too.
bool hasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// Appends the current eglGetError() as hexadecimal padded to four digits, so call it straight
// after the failing EGL call; the 96-byte buffer cuts off longer texts.
std::string eglErrorText(const char* what)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%s (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
    return text;
}

bool initialized(EGLDisplay display)
{
    if (display == EGL_NO_DISPLAY)
        return false;
    EGLint major = 0, minor = 0;
    return eglInitialize(display, &major, &minor) == EGL_TRUE;
}

// Surfaceless Mesa first: it needs neither a display server nor a device node, which is what
// render nodes and containers have. Then a GPU through the device platform, then the default.
EGLDisplay headlessDisplay()
{
    // Asked with no display, EGL answers with its client extensions; a null answer fails both
    // platform checks and leaves only the default display.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(client, "EGL_MESA_platform_surfaceless") && eglGetPlatformDisplayEXT) {
        const EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (initialized(display))
            return display;
    }
    if (hasExtension(client, "EGL_EXT_platform_device") && eglQueryDevicesEXT && eglGetPlatformDisplayEXT) {
        EGLint count = 0;
        // The first call only counts the devices; the second fills the vector and may lower the
        // count to the number actually written.
        if (eglQueryDevicesEXT(0, nullptr, &count) && count > 0) {
            std::vector<EGLDeviceEXT> devices(static_cast<std::size_t>(count));
            if (eglQueryDevicesEXT(count, devices.data(), &count)) {
                for (EGLint i = 0; i < count; ++i) {
                    const EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
                    if (initialized(display))
                        return display;
                }
            }
        }
    }
    const EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    return initialized(display) ? display : EGL_NO_DISPLAY;
}

GLADapiproc eglProc(const char* name)
{
    return reinterpret_cast<GLADapiproc>(eglGetProcAddress(name));
}

} // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(std::string& failure)
{
    // With no display yet, only the entry points needed to find a display are loaded.
    if (!gladLoaderLoadEGL(EGL_NO_DISPLAY)) {
        failure = "no EGL library (libEGL.so.1) could be loaded";
        return nullptr;
    }
    const EGLDisplay display = headlessDisplay();
    if (display == EGL_NO_DISPLAY) {
        failure = eglErrorText("no EGL display could be opened");
        return nullptr;
    }
    std::unique_ptr<OffscreenContext> context(new OffscreenContext());
    context->m_display = display;
    // Reload for the display's version and extensions (the 1.5 and display entry points).
    if (!gladLoaderLoadEGL(display) || eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        failure = eglErrorText("the EGL display has no desktop OpenGL");
        return nullptr;
    }

    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    const bool surfaceless = hasExtension(extensions, "EGL_KHR_surfaceless_context");
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_DEPTH_SIZE, 24, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1) {
        // With no matching config, creation goes on config-less only if the display also works
        // surfaceless, because the pbuffer branch needs a real config.
        if (!hasExtension(extensions, "EGL_KHR_no_config_context") || !surfaceless) {
            failure = eglErrorText("no EGL configuration for desktop OpenGL");
            return nullptr;
        }
        config = EGL_NO_CONFIG_KHR;
    }

    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    context->m_context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context->m_context == EGL_NO_CONTEXT) {
        // Reset to null so the destructor, run when the unique_ptr is dropped on return, skips
        // destroying it; the surface below is treated the same way.
        context->m_context = nullptr;
        failure = eglErrorText("no OpenGL 3.3 core context");
        return nullptr;
    }
    if (!surfaceless) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        context->m_surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (context->m_surface == EGL_NO_SURFACE) {
            context->m_surface = nullptr;
            failure = eglErrorText("no pbuffer surface for the OpenGL context");
            return nullptr;
        }
    }
    if (!context->makeCurrent()) {
        failure = eglErrorText("the OpenGL context cannot be made current");
        return nullptr;
    }
    // gladLoadGL returns the packed version, or 0 on failure; the check turns it into major * 10 +
    // minor, so 4.6 gives 46 and passes while 3.2 gives 32 and fails.
    const int version = gladLoadGL(eglProc);
    if (GLAD_VERSION_MAJOR(version) * 10 + GLAD_VERSION_MINOR(version) < 33) {
        failure = "the OpenGL entry points could not be loaded";
        return nullptr;
    }
    if (const GLubyte* renderer = glGetString(GL_RENDERER))
        context->m_renderer = reinterpret_cast<const char*>(renderer);
    return context;
}

OffscreenContext::~OffscreenContext()
{
    const EGLDisplay display = static_cast<EGLDisplay>(m_display);
    if (display == EGL_NO_DISPLAY)
        return;
    // Unbinds only when this context is current on the calling thread, so a different current
    // context is left alone.
    if (eglGetCurrentContext() == static_cast<EGLContext>(m_context))
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_surface)
        eglDestroySurface(display, static_cast<EGLSurface>(m_surface));
    if (m_context)
        eglDestroyContext(display, static_cast<EGLContext>(m_context));
    // The display stays initialised: EGL displays are process-wide and shared with any other
    // context on the same platform; terminating it here would pull theirs away.
}

bool OffscreenContext::makeCurrent()
{
    // On the surfaceless path no surface was stored, and EGL_NO_SURFACE is passed for both drawing
    // and reading.
    const EGLSurface surface = m_surface ? static_cast<EGLSurface>(m_surface) : EGL_NO_SURFACE;
    return eglMakeCurrent(static_cast<EGLDisplay>(m_display), surface, surface, static_cast<EGLContext>(m_context)) ==
           EGL_TRUE;
}

} // namespace Vexa::OffscreenGL
