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
    std::mutex mutex;
    std::shared_ptr<IDialogBackend> override;
    std::shared_ptr<IDialogBackend> script;
    std::string scriptPath;
};

AnsweringBackends& answeringBackends()
{
    static AnsweringBackends* const backends = new AnsweringBackends;
    return *backends;
}

std::shared_ptr<IDialogBackend> loadScript(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logMessage("Cannot read the dialog script " + path + "; every dialog gets its neutral result.",
                   LogLevel::error);
        return std::make_shared<ScriptedDialogBackend>(std::vector<ScriptAnswer>{}, path);
    }
    std::ostringstream text;
    text << in.rdbuf();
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
    return request.title.empty() ? request.message : request.title + ": " + request.message;
}

void logNotShown(const DialogRequest& request)
{
    logMessage(dialogText(request), logLevelOfDialogType(request.type));
}

// Hands a message to the dialog thread without waiting for it. False when it is not shown.
bool postMessage(const DialogRequest& request)
{
    const bool isMessage = request.kind != DialogKind::question && request.kind != DialogKind::input;
    if (!isMessage || !windowsAllowed() || answeringBackend())
        return false;
    DialogPermit::Outcome outcome;
    auto permit = DialogPermit::acquire(true, outcome);
    return permit && showInDialogWindow(request, std::move(permit), false).has_value();
}

DialogResult showInWindowWithPermit(const DialogRequest& request)
{
    DialogPermit::Outcome outcome;
    auto permit = DialogPermit::acquire(true, outcome);
    if (!permit) {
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
        if (request.width <= 0)
            request.width = defaultDialogWidth;
        // A render thread never waits for a user.
        if (onRenderThread()) {
            if (!postMessage(request))
                logNotShown(request);
            return {};
        }
        if (auto backend = answeringBackend()) {
            DialogPermit::Outcome outcome;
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
    if (ask.inputText.empty() || ask.inputText.back() != '/')
        ask.inputText += '/';
    if (request.kind == FileChoiceKind::save)
        ask.inputText += request.defaultFileName;
    return showInWindowWithPermit(ask).text;
}

std::string chooseFile(const std::string& dialogId, FileChoiceRequest request, const std::string& callerFolder)
{
    try {
        request.startFolder = resolveStartFolder(callerFolder, rememberedFolder(dialogId), homeFolder());
        if (onRenderThread()) {
            logMessage("No file choice from a render thread: \"" + request.title + "\" cancelled.", LogLevel::warning);
            return {};
        }
        std::string path;
        if (auto backend = answeringBackend()) {
            DialogPermit::Outcome outcome;
            const auto permit = DialogPermit::acquire(false, outcome);
            if (!permit)
                return {};
            path = backend->chooseFile(request);
        } else if (!windowsAllowed()) {
            logMessage("No file choice without a display or on a background host: \"" + request.title +
                           "\" cancelled.",
                       LogLevel::info);
            return {};
        } else {
            std::optional<std::string> chosen;
            {
                DialogPermit::Outcome outcome;
                const auto permit = DialogPermit::acquire(false, outcome);
                if (!permit)
                    return {};
                chosen = runFileChooser(availableFileChooser(), request);
            }
            path = chosen ? *chosen : askForPathInWindow(request);
        }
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
        const bool usable = !path.empty() && path.find('\0') == std::string::npos;
        const std::filesystem::path folder = usable ? std::filesystem::absolute(path, error) : std::filesystem::path();
        if (!usable || error || !std::filesystem::is_directory(folder, error)) {
            logMessage("Failed to open " + path + ": not an existing folder.", LogLevel::error);
            return false;
        }
        if (backgroundHostDeclared() || onRenderThread()) {
            logMessage("Failed to open " + path + ": no file browser on a background host or a render thread.",
                       LogLevel::warning);
            return false;
        }
        // An absolute path never reads as an option of the opener.
        std::filesystem::path target = folder.lexically_normal();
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

void showInfoMessage(const std::string& title, const std::string& message, std::int32_t type,
                     const std::string& buttonLabel)
{
    DialogRequest request;
    request.title = title;
    request.message = message;
    request.type = type;
    request.primaryLabel = buttonLabel;
    Dialogs::runDialog(request);
}

void showInfoMessageWithHelpMail(const std::string& title, const std::string& message, std::int32_t type,
                                 const std::string& buttonLabel, std::int32_t width)
{
    DialogRequest request;
    request.kind = DialogKind::helpMail;
    request.title = title;
    request.message = message;
    request.type = type;
    request.primaryLabel = buttonLabel;
    request.width = width;
    Dialogs::runDialog(request);
}

void showInfoMessageWithURL(const std::string& title, const std::string& message, const std::string& url,
                            const std::string& urlLabel, std::int32_t type, const std::string& buttonLabel,
                            std::int32_t width)
{
    DialogRequest request;
    request.kind = DialogKind::link;
    request.title = title;
    request.message = message;
    request.url = url;
    request.urlLabel = urlLabel;
    request.type = type;
    request.primaryLabel = buttonLabel;
    request.width = width;
    Dialogs::runDialog(request);
}

bool showYesNoMessage(const std::string& title, const std::string& message, std::int32_t type,
                      const std::string& yesLabel, const std::string& noLabel)
{
    DialogRequest request;
    request.kind = DialogKind::question;
    request.title = title;
    request.message = message;
    request.type = type;
    request.primaryLabel = yesLabel;
    request.secondaryLabel = noLabel;
    return Dialogs::runDialog(request).answer;
}

std::string showInputBox(const std::string& title, const std::string& message, const std::string& initialText)
{
    DialogRequest request;
    request.kind = DialogKind::input;
    request.title = title;
    request.message = message;
    request.inputText = initialText.substr(0, Dialogs::maxInputLength);
    return Dialogs::runDialog(request).text;
}

void postInfoMessage(const std::string& title, const std::string& message, std::int32_t type)
{
    try {
        DialogRequest request;
        request.title = title;
        request.message = message;
        request.type = type;
        Dialogs::postMessage(request);
    } catch (...) {
        // Only ever called on failure paths, which must go on.
    }
}

} // namespace imguiUI

} // namespace Vexa
