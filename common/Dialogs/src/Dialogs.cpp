/*
 * Routes every message, question, input box and file choice to one of three answerers, checked in
 * order: a back-end set in code, else a script named by an environment variable, else a real
 * window or external file chooser when a display exists and the host is not declared background.
 * Each path first takes a DialogPermit, and any refusal or exception ends in the neutral result
 * with the dialog's text logged instead. The answering back-ends live in one heap-allocated,
 * mutex-guarded instance shared by all threads. File choices start in the caller's folder, else
 * the remembered one, else home, and a chosen path's folder is remembered under the dialog id. The
 * imguiUI functions only build a DialogRequest and hand it to runDialog or postMessage.
 */
#include "Dialogs/Dialogs.h"

#include "DialogPermit.h"
#include "Dialogs/DialogBackend.h"
#include "Dialogs/DialogPolicy.h"
#include "Dialogs/DialogScript.h"
#include "Dialogs/DialogSession.h"
#include "Dialogs/FileChooser.h"
#include "Dialogs/RememberedFolders.h"
#include "Log/LogMessage.h"
#include "Platform/DesktopOpen.h"
#include "Platform/UserDataFolder.h"
#include "WindowDialogs.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace Vexa {

namespace Dialogs {

namespace {

// The back-end that answers in code or from a script, when there is one. Never destroyed.
struct AnsweringBackends {
    // Guards the other three fields; answeringBackend and setDialogBackendOverride both take it.
    std::mutex mutex;
    std::shared_ptr<IDialogBackend> override;
    std::shared_ptr<IDialogBackend> script;
    std::string scriptPath;
};

AnsweringBackends& answeringBackends()
{
    // Allocated once and never freed, so a thread still calling in while statics are destroyed
    // finds it alive.
    static AnsweringBackends* const backends = new AnsweringBackends;
    return *backends;
}

std::shared_ptr<IDialogBackend> loadScript(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logMessage("Cannot read the dialog script " + path + "; every dialog gets its neutral result.",
                   LogLevel::error);
        // An unreadable script still yields a back-end, one with no answers, so dialogs stay
        // scripted and each gets the neutral result rather than opening a window.
        return std::make_shared<ScriptedDialogBackend>(std::vector<ScriptAnswer>{}, path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Bad lines are only logged; the valid lines around them are still used in order.
    ParsedDialogScript parsed = parseDialogScript(text.str());
    for (const auto& error : parsed.errors)
        logMessage("Dialog script " + path + " " + error, LogLevel::error);
    return std::make_shared<ScriptedDialogBackend>(std::move(parsed.answers), path);
}

// The override, else the script named by the environment (read again when it names another file).
std::shared_ptr<IDialogBackend> answeringBackend()
{
    AnsweringBackends& backends = answeringBackends();
    const std::lock_guard lock(backends.mutex);
    if (backends.override)
        return backends.override;
    const auto path = Platform::processEnvironment(dialogScriptVariable);
    if (!path || path->empty())
        return nullptr;
    // Cached by path: the same path is not read again, so edits to that file take effect only
    // after the variable names a different file.
    if (!backends.script || backends.scriptPath != *path) {
        backends.script = loadScript(*path);
        backends.scriptPath = *path;
    }
    return backends.script;
}

bool windowsAllowed()
{
    return displayAvailable() && !backgroundHostDeclared();
}

std::string dialogText(const DialogRequest& request)
{
    // An empty title leaves just the message, with no leading ": ".
    return request.title.empty() ? request.message : request.title + ": " + request.message;
}

void logNotShown(const DialogRequest& request)
{
    logMessage(dialogText(request), logLevelOfDialogType(request.type));
}

// Hands a message to the dialog thread without waiting for it. False when it is not shown.
bool postMessage(const DialogRequest& request)
{
    // Only kinds that need no reply (message, link, help mail) can be posted, and never while a
    // back-end answers; false tells the caller to log the text instead.
    const bool isMessage = request.kind != DialogKind::question && request.kind != DialogKind::input;
    if (!isMessage || !windowsAllowed() || answeringBackend())
        return false;
    DialogPermit::Outcome outcome;
    auto permit = DialogPermit::acquire(true, outcome);
    // True only when a permit was granted and the dialog thread accepted the request; wait is
    // false, so the call returns without the user's answer.
    return permit && showInDialogWindow(request, std::move(permit), false).has_value();
}

DialogResult showInWindowWithPermit(const DialogRequest& request)
{
    DialogPermit::Outcome outcome;
    auto permit = DialogPermit::acquire(true, outcome);
    if (!permit) {
        // Refused because another dialog holds the permit, which gets its own warning; the
        // dialog's text is logged in every refused case.
        if (outcome == DialogPermit::Outcome::lockUnavailable)
            logMessage("Another plugin dialog is already open.", LogLevel::warning);
        logNotShown(request);
        return {};
    }
    if (const auto result = showInDialogWindow(request, std::move(permit), true))
        return *result;
    logNotShown(request);
    return {};
}

DialogResult runDialog(DialogRequest request)
{
    try {
        // Zero or a negative width selects the default width.
        if (request.width <= 0)
            request.width = defaultDialogWidth;
        // A render thread never waits for a user.
        if (onRenderThread()) {
            // On a render thread a message may still be posted, but a question or input box is
            // only logged and returns the neutral result.
            if (!postMessage(request))
                logNotShown(request);
            return {};
        }
        if (auto backend = answeringBackend()) {
            DialogPermit::Outcome outcome;
            // A permit is taken even for scripted or coded answers, so they follow the same
            // one-at-a-time rule as real windows; it is released when show returns.
            const auto permit = DialogPermit::acquire(false, outcome);
            if (!permit) {
                logNotShown(request);
                return {};
            }
            return backend->show(request);
        }
        if (!windowsAllowed()) {
            logNotShown(request);
            return {};
        }
        return showInWindowWithPermit(request);
    } catch (const std::exception& e) {
        logMessage(std::string("Dialog failed: ") + e.what(), LogLevel::error);
    } catch (...) {
        logMessage("Dialog failed: unknown exception", LogLevel::error);
    }
    return {};
}

// Without zenity or kdialog the path is typed into our own input box.
std::string askForPathInWindow(const FileChoiceRequest& request)
{
    DialogRequest ask;
    ask.kind = DialogKind::input;
    ask.title = request.title;
    ask.message = std::string("Type the full path of the ") + extensionFilterLabel(request.extension) +
                  (request.kind == FileChoiceKind::save ? " to save:" : " to open:");
    ask.inputText = request.startFolder;
    // Ends the folder with a slash so a default name lands inside it: "/home/a" with "x.txt" gives
    // "/home/a/x.txt".
    if (ask.inputText.empty() || ask.inputText.back() != '/')
        ask.inputText += '/';
    if (request.kind == FileChoiceKind::save)
        ask.inputText += request.defaultFileName;
    const std::string typed = showInWindowWithPermit(ask).text;
    // A relative path would depend on the host's working folder.
    if (!typed.empty() && typed.front() != '/') {
        // An empty answer (Cancel) passes through unchanged; only a non-empty relative path is
        // refused.
        logMessage("\"" + typed + "\" is not a full path; \"" + request.title + "\" cancelled.", LogLevel::warning);
        return {};
    }
    return typed;
}

void logChoiceNotShown(const FileChoiceRequest& request, const char* reason)
{
    logMessage("No file choice " + std::string(reason) + ": \"" + request.title + "\" cancelled.", LogLevel::info);
}

std::string chooseFile(const std::string& dialogId, FileChoiceRequest request, const std::string& callerFolder)
{
    try {
        // Caller's folder first, then the one remembered for this dialog id, then home.
        request.startFolder = resolveStartFolder(callerFolder, rememberedFolder(dialogId), homeFolder());
        if (onRenderThread()) {
            logChoiceNotShown(request, "from a render thread");
            return {};
        }
        std::string path;
        DialogPermit::Outcome outcome;
        if (auto backend = answeringBackend()) {
            const auto permit = DialogPermit::acquire(false, outcome);
            if (!permit) {
                logChoiceNotShown(request, "while another dialog is open");
                return {};
            }
            path = backend->chooseFile(request);
        } else if (!windowsAllowed()) {
            logChoiceNotShown(request, "without a display or on a background host");
            return {};
        } else {
            std::optional<std::string> chosen;
            {
                const auto permit = DialogPermit::acquire(false, outcome);
                if (!permit) {
                    logChoiceNotShown(request, "while another dialog is open");
                    return {};
                }
                chosen = runFileChooser(availableFileChooser(), request);
            }
            // runFileChooser gives nullopt only when no chooser could run; an empty string is the
            // user's Cancel and is not followed by the typed-path box.
            path = chosen ? *chosen : askForPathInWindow(request);
        }
        // Only a chosen path is remembered; for "/a.txt" the folder is empty, which
        // rememberedFolder later treats as nothing stored.
        if (!path.empty())
            rememberFolder(dialogId, folderOfPath(path));
        return path;
    } catch (const std::exception& e) {
        logMessage(std::string("File choice failed: ") + e.what(), LogLevel::error);
    } catch (...) {
        logMessage("File choice failed: unknown exception", LogLevel::error);
    }
    return {};
}

} // namespace

void setDialogBackendOverride(std::shared_ptr<IDialogBackend> backend)
{
    AnsweringBackends& backends = answeringBackends();
    const std::lock_guard lock(backends.mutex);
    backends.override = std::move(backend);
}

void shutdownDialogHost()
{
    shutdownDialogWindow();
}

std::string openFileDialog(const std::string& dialogId, const std::string& title, const std::string& extension,
                           const std::string& startFolder)
{
    FileChoiceRequest request;
    request.kind = FileChoiceKind::open;
    request.title = title;
    request.extension = extension;
    return chooseFile(dialogId, request, startFolder);
}

std::string saveFileDialog(const std::string& dialogId, const std::string& title, const std::string& extension,
                           const std::string& defaultFileName, const std::string& startFolder)
{
    FileChoiceRequest request;
    request.kind = FileChoiceKind::save;
    request.title = title;
    request.extension = extension;
    request.defaultFileName = defaultFileName;
    return chooseFile(dialogId, request, startFolder);
}

bool openInFileBrowser(const std::string& path)
{
    try {
        std::error_code error;
        // Empty paths and embedded NUL characters are rejected before any filesystem call sees
        // them.
        const bool usable = !path.empty() && path.find('\0') == std::string::npos;
        // A relative path is resolved against the process's current folder.
        const std::filesystem::path folder = usable ? std::filesystem::absolute(path, error) : std::filesystem::path();
        if (!usable || error || !std::filesystem::is_directory(folder, error)) {
            logMessage("Failed to open " + path + ": not an existing folder.", LogLevel::error);
            return false;
        }
        // Checked after the folder test, so a bad path is reported as such even on a background
        // host.
        if (backgroundHostDeclared() || onRenderThread()) {
            logMessage("Failed to open " + path + ": no file browser on a background host or a render thread.",
                       LogLevel::warning);
            return false;
        }
        // An absolute path never reads as an option of the opener.
        std::filesystem::path target = folder.lexically_normal();
        // Strips a trailing slash: "/home/a/" normalises to a path with an empty filename and
        // becomes "/home/a", while the root "/" is kept as it is.
        if (!target.has_filename() && target.has_parent_path() && target != target.root_path())
            target = target.parent_path();
        if (!Platform::openWithDesktop(target.string())) {
            logMessage("Failed to open " + path, LogLevel::error);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        logMessage("Failed to open " + path + ": " + e.what(), LogLevel::error);
    }
    return false;
}

} // namespace Dialogs

namespace imguiUI {

using Dialogs::DialogKind;
using Dialogs::DialogRequest;

namespace {

// Width 0 lets runDialog substitute the default width.
DialogRequest requestOf(DialogKind kind, const std::string& title, const std::string& message, std::int32_t type,
                        const std::string& primaryLabel = "OK", std::int32_t width = 0)
{
    DialogRequest request;
    request.kind = kind;
    request.title = title;
    request.message = message;
    request.type = type;
    request.primaryLabel = primaryLabel;
    request.width = width;
    return request;
}

} // namespace

void showInfoMessage(const std::string& title, const std::string& message, std::int32_t type,
                     const std::string& buttonLabel)
{
    Dialogs::runDialog(requestOf(DialogKind::message, title, message, type, buttonLabel));
}

void showInfoMessageWithHelpMail(const std::string& title, const std::string& message, std::int32_t type,
                                 const std::string& buttonLabel, std::int32_t width)
{
    Dialogs::runDialog(requestOf(DialogKind::helpMail, title, message, type, buttonLabel, width));
}

void showInfoMessageWithURL(const std::string& title, const std::string& message, const std::string& url,
                            const std::string& urlLabel, std::int32_t type, const std::string& buttonLabel,
                            std::int32_t width)
{
    DialogRequest request = requestOf(DialogKind::link, title, message, type, buttonLabel, width);
    request.url = url;
    request.urlLabel = urlLabel;
    Dialogs::runDialog(request);
}

bool showYesNoMessage(const std::string& title, const std::string& message, std::int32_t type,
                      const std::string& yesLabel, const std::string& noLabel)
{
    DialogRequest request = requestOf(DialogKind::question, title, message, type, yesLabel);
    request.secondaryLabel = noLabel;
    // True only when the user or script chose yes; a refused or cancelled dialog gives the neutral
    // answer.
    return Dialogs::runDialog(request).answer;
}

std::string showInputBox(const std::string& title, const std::string& message, const std::string& initialText)
{
    DialogRequest request = requestOf(DialogKind::input, title, message, information);
    // Trimmed here as well, so the input buffer never receives more than maxInputLength
    // characters.
    request.inputText = initialText.substr(0, Dialogs::maxInputLength);
    return Dialogs::runDialog(request).text;
}

void postInfoMessage(const std::string& title, const std::string& message, std::int32_t type)
{
    try {
        // Whether the message was shown is ignored here.
        Dialogs::postMessage(requestOf(DialogKind::message, title, message, type));
    } catch (...) {
        // Only ever called on failure paths, which must go on.
    }
}

} // namespace imguiUI

} // namespace Vexa
