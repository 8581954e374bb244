#include "../WindowDialogs.h"

#include "../DialogHost.h"
#include "DialogContent.h"
#include "DialogIcon.h"
#include "DialogStyle.h"
#include "Dialogs/DialogLayout.h"
#include "ImGuiX11Input.h"
#include "Log/LogMessage.h"
#include "X11EglWindow.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <GL/gl.h>

#include <chrono>
#include <thread>

namespace Vexa::Dialogs {

namespace {

constexpr const char* glslVersion = "#version 130";
constexpr int warmUpFrames = 3;
// Frames are cheap; this keeps a dialog from taking a core while it waits for the user
// where the driver does not pace buffer swaps.
constexpr auto framePause = std::chrono::milliseconds(10);

// The window lives on the dialog thread, from its first dialog to the thread's end.
std::unique_ptr<X11EglWindow>& dialogThreadWindow()
{
    static std::unique_ptr<X11EglWindow>* const window = new std::unique_ptr<X11EglWindow>;
    return *window;
}

void destroyWindowOnDialogThread()
{
    dialogThreadWindow().reset();
}

unsigned int createIconTexture(const IconPixels& icon)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, icon.width, icon.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, icon.rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void renderFrame(X11EglWindow& window)
{
    ImGui::Render();
    const ImGuiIO& io = ImGui::GetIO();
    glViewport(0, 0, static_cast<GLsizei>(io.DisplaySize.x), static_cast<GLsizei>(io.DisplaySize.y));
    glClearColor(0.11f, 0.11f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    window.swapBuffers();
}

// Draws the dialog until the user closes it, the window manager asks to, or the host shuts
// down (neutral result). False when the renderer could not start.
bool drawUntilClosed(X11EglWindow& window, const DialogRequest& request, unsigned int iconTexture,
                     const std::atomic<bool>& closing, DialogResult& result)
{
    if (!ImGui_ImplOpenGL3_Init(glslVersion)) {
        logMessage("ImGui_ImplOpenGL3_Init() failed.", LogLevel::error);
        return false;
    }
    ImGuiX11Input input(window);
    DialogContent content(request, iconTexture);
    for (int frame = 0;; ++frame) {
        const bool warmingUp = frame < warmUpFrames;
        const bool closeRequested = input.newFrame(!warmingUp);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        const bool closed = content.draw(!warmingUp);
        renderFrame(window);
        input.updateCursor();
        if (closed) {
            result = content.result();
            break;
        }
        if (closing || closeRequested || window.connectionLost()) {
            result = {};
            break;
        }
        std::this_thread::sleep_for(framePause);
    }
    ImGui_ImplOpenGL3_Shutdown();
    return true;
}

// One dialog, on the dialog thread. False when it could not be shown.
bool runDialogInWindow(const DialogRequest& request, const std::atomic<bool>& closing, DialogResult& result)
{
    if (closing)
        return false;
    auto& window = dialogThreadWindow();
    if (!window)
        window = X11EglWindow::create();
    if (!window)
        return false;

    const auto icon = dialogIconPixels();
    const DialogWindowSize size = dialogWindowSize(request, icon != nullptr);
    window->show(size.width, size.height);

    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing of ours lands in the host's working folder
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(static_cast<float>(size.width), static_cast<float>(size.height));
    applyDialogStyle();
    const unsigned int iconTexture = icon ? createIconTexture(*icon) : 0;

    const bool shown = drawUntilClosed(*window, request, iconTexture, closing, result);

    if (iconTexture) {
        const GLuint texture = iconTexture;
        glDeleteTextures(1, &texture);
    }
    ImGui::DestroyContext(context);
    if (window->connectionLost()) {
        window.reset();
        return false;
    }
    window->hide();
    return shown;
}

struct DialogOutcome {
    DialogResult result;
    bool shown = false;
};

} // namespace

std::optional<DialogResult> showInDialogWindow(const DialogRequest& request, std::unique_ptr<DialogPermit> permit,
                                               bool wait)
{
    auto outcome = std::make_shared<DialogOutcome>();
    // A dialog nobody waits for keeps its permit in the job until it closes; a waiting caller
    // keeps it here and lets it go when it returns.
    std::shared_ptr<DialogPermit> jobPermit;
    if (!wait)
        jobPermit = std::move(permit);
    auto job = [request, outcome, jobPermit](const std::atomic<bool>& closing) {
        outcome->shown = runDialogInWindow(request, closing, outcome->result);
    };
    const auto host = processDialogHost(destroyWindowOnDialogThread);
    if (!host->run(std::move(job), wait))
        return std::nullopt;
    if (!wait)
        return DialogResult{};
    if (!outcome->shown)
        return std::nullopt;
    return outcome->result;
}

void shutdownDialogWindow()
{
    shutdownProcessDialogHost();
}

} // namespace Vexa::Dialogs
