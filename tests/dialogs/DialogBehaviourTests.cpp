// The dialogs as callers meet them: the headless policy, the scripted and code back-ends, the
// in-process flag and the user's lock, file choices through a chooser program, opening folders,
// and the dialog thread's life.
#include "DialogPermit.h"
#include "DialogTestSupport.h"
#include "Dialogs/DialogBackend.h"
#include "Dialogs/DialogPolicy.h"
#include "Dialogs/DialogSession.h"
#include "Dialogs/Dialogs.h"
#include "Platform/NamedLock.h"

#include <gmock/gmock.h>

#include <future>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace Vexa::Testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace ui = Vexa::imguiUI;
namespace dialogs = Vexa::Dialogs;

// Drives the public dialog calls in conditions a test can arrange: no display, a declared
// background host, a render-thread scope, a recording back-end set as the override, an answer
// script named by an environment variable, a held per-user lock, an unreachable display, and fake
// chooser and opener programs. Each test checks the returned value, the lines in the user log, the
// remembered-folder file, and whether a thread with this name exists. The fixture's destructor
// puts every process-wide switch back, so no override, background flag, dialog thread or loaded
// folder carries into the next test. The name fits within the 15 characters Linux keeps for a
// thread name.
constexpr const char* dialogThreadName = "Vexa_UIRenderTh";

// True when threadNamesOf lists a thread with exactly the dialog thread's name.
bool dialogThreadRuns()
{
    const auto names = threadNamesOf();
    return std::find(names.begin(), names.end(), dialogThreadName) != names.end();
}

// Answers in code and records what it was asked; `onShow` runs inside the first show().
class RecordingBackend final : public dialogs::IDialogBackend {
public:
    // Records the request under the mutex and releases it before running onShow, so dialog calls
    // nested in the action that reached this back-end would not deadlock on it. onShow is moved
    // out and cleared first, so a nested show cannot run it again. Every show answers accepted,
    // with the text "typed".
    dialogs::DialogResult show(const dialogs::DialogRequest& request) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_shown.push_back(request);
        }
        if (onShow) {
            auto action = std::move(onShow);
            onShow = nullptr;
            action();
        }
        return {true, "typed"};
    }
    // Records the request and returns chosenPath, which stays empty unless the test sets it.
    std::string chooseFile(const dialogs::FileChoiceRequest& request) override
    {
        const std::lock_guard lock(m_mutex);
        m_choices.push_back(request);
        return chosenPath;
    }
    // Counts both kinds of request, so a test can prove that no call of either kind arrived.
    std::size_t calls()
    {
        const std::lock_guard lock(m_mutex);
        return m_shown.size() + m_choices.size();
    }

    std::function<void()> onShow;
    std::string chosenPath;
    std::mutex m_mutex;
    std::vector<dialogs::DialogRequest> m_shown;
    std::vector<dialogs::FileChoiceRequest> m_choices;
};

class DialogBehaviour : public DialogTest {
protected:
    // Clears the override before shutting the host down. Loading remembered folders from an empty
    // path forgets what a test loaded, as the restart test also relies on.
    ~DialogBehaviour() override
    {
        dialogs::setDialogBackendOverride(nullptr);
        dialogs::declareBackgroundHost(false);
        dialogs::shutdownDialogHost();
        dialogs::loadRememberedFolders("");
    }

    // The test keeps this pointer to read what was recorded, while the override holds its own
    // reference.
    std::shared_ptr<RecordingBackend> installRecorder()
    {
        auto backend = std::make_shared<RecordingBackend>();
        dialogs::setDialogBackendOverride(backend);
        return backend;
    }

    // A display that cannot be reached: windows are allowed, and opening one fails.
    EnvironmentOverride unreachableDisplay() { return EnvironmentOverride("DISPLAY", ":65000"); }
};

// Each call gives its neutral answer: nothing for messages, false for yes/no, an empty string for
// inputs and files. Each logs "[severity] title: text", and a save logs its cancellation.
TEST_F(DialogBehaviour, WithoutADisplayEveryDialogIsNeutralAndLogsItsText)
{
    ui::showInfoMessage("Preset saved", "Look A was saved.", ui::information);
    ui::showInfoMessageWithHelpMail("GPU failure", "Out of memory.", ui::error);
    ui::showInfoMessageWithURL("Update", "A new version exists.", "https://example.com", "", ui::warning);
    EXPECT_FALSE(ui::showYesNoMessage("Overwrite?", "The preset exists.", ui::warning));
    EXPECT_EQ(ui::showInputBox("Preset name", "Name the preset:", "Look A"), "");
    EXPECT_EQ(dialogs::openFileDialog(dialogs::presetImportExportDialogId, "Import Preset", "xml"), "");
    EXPECT_EQ(dialogs::saveFileDialog(dialogs::lutExportDialogId, "Export LUT", "cube", "look.cube"), "");

    const std::string log = userLog();
    EXPECT_THAT(log, HasSubstr("[info] Preset saved: Look A was saved.\n"));
    EXPECT_THAT(log, HasSubstr("[error] GPU failure: Out of memory.\n"));
    EXPECT_THAT(log, HasSubstr("[warning] Update: A new version exists.\n"));
    EXPECT_THAT(log, HasSubstr("[warning] Overwrite?: The preset exists.\n"));
    EXPECT_THAT(log, HasSubstr("[info] Preset name: Name the preset:\n"));
    EXPECT_THAT(log, HasSubstr("\"Export LUT\" cancelled"));
    // Nothing that could wait was started.
    EXPECT_FALSE(dialogThreadRuns());
}

TEST_F(DialogBehaviour, BackgroundHostAndRenderThreadNeverReachAWindowOrABackend)
{
    // The display is reachable in name, so only the background flag can be what keeps the window
    // away.
    const auto display = unreachableDisplay();
    dialogs::declareBackgroundHost(true);
    EXPECT_FALSE(ui::showYesNoMessage("Background", "No user here.", ui::information));
    dialogs::declareBackgroundHost(false);

    const auto backend = installRecorder();
    // Inside the scope, every kind of dialog must answer neutrally without touching the installed
    // recorder, and an error message still reaches the log.
    std::thread render([] {
        const dialogs::RenderThreadScope scope;
        EXPECT_FALSE(ui::showYesNoMessage("From render", "Never asked.", ui::warning));
        EXPECT_EQ(ui::showInputBox("From render", "Never asked.", "x"), "");
        EXPECT_EQ(dialogs::openFileDialog(dialogs::lutExportDialogId, "From render", "cube"), "");
        ui::showInfoMessage("Too large", "Images above 16K are not rendered.", ui::error);
    });
    render.join();
    EXPECT_EQ(backend->calls(), 0u);
    const std::string log = userLog();
    EXPECT_THAT(log, HasSubstr("[info] Background: No user here.\n"));
    EXPECT_THAT(log, HasSubstr("[error] Too large: Images above 16K are not rendered.\n"));
    // No attempt to open a display and no dialog thread show that neither path started any work
    // that could wait.
    EXPECT_THAT(log, Not(HasSubstr("XOpenDisplay")));
    EXPECT_FALSE(dialogThreadRuns());
}

TEST_F(DialogBehaviour, ARequestWhileADialogIsOpenReturnsItsNeutralResultAtOnce)
{
    const auto backend = installRecorder();
    bool nestedAnswer = true;
    std::string nestedText = "unset";
    std::string nestedPath = "unset";
    bool otherThreadAnswer = true;
    // What a host call served meanwhile (a parameter change on this thread, or another thread)
    // would ask while the first dialog is open.
    backend->onShow = [&] {
        nestedAnswer = ui::showYesNoMessage("Nested", "Asked while open.", ui::warning);
        nestedText = ui::showInputBox("Nested input", "Asked while open.", "x");
        nestedPath = dialogs::saveFileDialog(dialogs::lutExportDialogId, "Nested save", "cube", "a.cube");
        otherThreadAnswer =
            std::async(std::launch::async, [] { return ui::showYesNoMessage("Other thread", "Asked.", 0); }).get();
    };
    EXPECT_TRUE(ui::showYesNoMessage("First", "Open.", ui::information));
    EXPECT_FALSE(nestedAnswer);
    EXPECT_EQ(nestedText, "");
    EXPECT_EQ(nestedPath, "");
    EXPECT_FALSE(otherThreadAnswer);
    // Only the first dialog reached the back-end; the nested ones were answered and logged without
    // it.
    EXPECT_EQ(backend->calls(), 1u);
    EXPECT_THAT(userLog(), HasSubstr("[warning] Nested: Asked while open.\n"));
    // Once it closed, the next dialog is shown again.
    EXPECT_TRUE(ui::showYesNoMessage("Second", "Open.", ui::information));
    EXPECT_EQ(backend->calls(), 2u);
}

TEST_F(DialogBehaviour, ScriptAnswersEveryKindAndARememberedFolderSurvivesARestart)
{
    const std::string chosen = (m_scratch.path() / "luts" / "look.cube").string();
    // One answer per line, used in call order: ok, yes, no, text, cancel for the second input,
    // file for the save, and cancel for the open. The last line is left over, because the recorder
    // takes over afterwards.
    const std::string script = scratchFile("answers.txt", "ok\nyes\nno\ntext Look B\ncancel\nfile " + chosen +
                                                              "\ncancel\nfile /elsewhere/x.cube\n");
    EnvironmentOverride scriptVariable("ONDRELLE_DIALOG_SCRIPT", script);
    dialogs::loadRememberedFolders(m_userFolder);

    ui::showInfoMessage("Saved", "Done.", ui::information);
    EXPECT_TRUE(ui::showYesNoMessage("Overwrite?", "It exists.", ui::warning));
    EXPECT_FALSE(ui::showYesNoMessage("Overwrite?", "It exists.", ui::warning));
    EXPECT_EQ(ui::showInputBox("Name", "Name it:", "Look A"), "Look B");
    EXPECT_EQ(ui::showInputBox("Name", "Name it:", "Look A"), "");
    EXPECT_EQ(dialogs::saveFileDialog(dialogs::lutExportDialogId, "Export LUT", "cube", "look.cube"), chosen);
    const auto conf = std::filesystem::path(m_userFolder) / "config" / "dialog_paths.conf";
    // The save stored the chosen file's folder under its dialog id.
    EXPECT_EQ(readWholeFile(conf), "DialogID_LUTExport=" + (m_scratch.path() / "luts").string() + "\n");
    // A cancelled choice remembers nothing.
    EXPECT_EQ(dialogs::openFileDialog(dialogs::presetImportExportDialogId, "Import", "xml"), "");
    EXPECT_EQ(readWholeFile(conf), "DialogID_LUTExport=" + (m_scratch.path() / "luts").string() + "\n");
    // With no folder remembered for the import, the dialog starts in the fixture's home folder,
    // and the script back-end logs that folder.
    EXPECT_THAT(userLog(), HasSubstr("Export LUT in " + (m_scratch.path() / "home").string()));

    // A new process reads the file when it describes the plug-in.
    const auto backend = installRecorder();
    dialogs::loadRememberedFolders("");
    // Unloading and reloading reads the file again, as a new process would.
    dialogs::loadRememberedFolders(m_userFolder);
    dialogs::saveFileDialog(dialogs::lutExportDialogId, "Export LUT", "cube", "look.cube");
    dialogs::saveFileDialog(dialogs::lutExportDialogId, "Export LUT", "cube", "look.cube", "/given");
    dialogs::openFileDialog(dialogs::presetImportExportDialogId, "Import", "xml");
    ASSERT_EQ(backend->m_choices.size(), 3u);
    EXPECT_EQ(backend->m_choices[0].startFolder, (m_scratch.path() / "luts").string());
    EXPECT_EQ(backend->m_choices[0].defaultFileName, "look.cube");
    // An explicit start folder passed by the caller wins over the remembered one. The import,
    // which had nothing remembered, falls back to home.
    EXPECT_EQ(backend->m_choices[1].startFolder, "/given");
    EXPECT_EQ(backend->m_choices[2].startFolder, (m_scratch.path() / "home").string());
}

TEST_F(DialogBehaviour, ScriptProblemsGiveNeutralResultsAndErrorLines)
{
    EnvironmentOverride scriptVariable("ONDRELLE_DIALOG_SCRIPT", scratchFile("bad.txt", "perhaps\nyes\n"));
    EXPECT_EQ(ui::showInputBox("Name", "Name it:", "x"), ""); // "yes" does not answer it
    EXPECT_FALSE(ui::showYesNoMessage("Again?", "None left.", 0));
    const std::string log = userLog();
    EXPECT_THAT(log, HasSubstr("line 1: unknown answer \"perhaps\""));
    EXPECT_THAT(log, HasSubstr("line 2: \"yes\" does not answer a input box."));
    EXPECT_THAT(log, HasSubstr("has no answer left for the question."));
}

TEST_F(DialogBehaviour, AnotherProcessOfTheUserHoldingTheLockSkipsTheDialogSilently)
{
    const auto display = unreachableDisplay();
    // The lock name carries the effective user id, so each user has a lock of their own.
    EXPECT_THAT(dialogs::userDialogLockName(), HasSubstr("_" + std::to_string(::geteuid())));
    // A second lock object in this process holds the lock, standing in for another process of the
    // same user.
    Platform::NamedLock otherProcess(dialogs::userDialogLockName());
    ASSERT_EQ(otherProcess.tryLock(), Platform::NamedLock::Result::acquired);

    EXPECT_FALSE(ui::showYesNoMessage("Busy", "Someone else asks.", ui::warning));
    const std::string log = userLog();
    // The question is logged like any neutral answer, but without the "already open" warning, and
    // no window is attempted.
    EXPECT_THAT(log, HasSubstr("[warning] Busy: Someone else asks.\n"));
    EXPECT_THAT(log, Not(HasSubstr("Another plugin dialog is already open.")));
    EXPECT_THAT(log, Not(HasSubstr("XOpenDisplay")));
}

TEST_F(DialogBehaviour, ALockFileOfAnotherUserCannotSilenceUsUnnoticed)
{
    // Only root can hand a file to another owner with chown.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant a lock file owned by another user";
    const auto display = unreachableDisplay();
    Platform::NamedLock probe(dialogs::userDialogLockName());
    writeWholeFile(probe.lockFilePath(), "");
    // 4242 is just a user id other than root's, so the lock file belongs to someone else.
    ASSERT_EQ(::chown(probe.lockFilePath().c_str(), 4242, 4242), 0);

    EXPECT_FALSE(ui::showYesNoMessage("Planted", "Lock of another user.", ui::information));
    // Unlike a lock held by the same user, this case logs a warning, so the skipped dialog does
    // not go unnoticed.
    EXPECT_THAT(userLog(), HasSubstr("[warning] Another plugin dialog is already open.\n"));
}

TEST_F(DialogBehaviour, AWindowThatCannotBeCreatedIsLoggedAndItsThreadEndsAtShutdown)
{
    const auto display = unreachableDisplay();
    // The display name is set but cannot be reached, so the window fails, the error is logged and
    // the question is answered neutrally.
    EXPECT_FALSE(ui::showYesNoMessage("Window", "Cannot open.", ui::warning));
    EXPECT_THAT(userLog(), HasSubstr("[error] XOpenDisplay() failed.\n"));
    EXPECT_THAT(userLog(), HasSubstr("[warning] Window: Cannot open.\n"));
    // The failed window still leaves the dialog thread running until shutdownDialogHost ends it.
    EXPECT_TRUE(dialogThreadRuns());
    dialogs::shutdownDialogHost();
    EXPECT_FALSE(dialogThreadRuns());
}

TEST_F(DialogBehaviour, FileChoicesRunTheChooserWithAnArgumentVector)
{
    const auto display = unreachableDisplay();
    // Unsetting the desktop variable leaves the fake zenity on the path as the chooser.
    EnvironmentOverride desktop("XDG_CURRENT_DESKTOP", std::nullopt);
    const std::string record = (m_scratch.path() / "zenity-arguments").string();
    EnvironmentOverride recordFile("FAKE_CHOOSER_RECORD", record);
    // The fake prints each argument on its own line into the record file, so the exact argument
    // vector can be compared. It exits 1 unless a pick is set.
    fakeProgram("zenity", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$FAKE_CHOOSER_RECORD\"\n"
                          "[ -n \"$FAKE_CHOOSER_PICK\" ] || exit 1\n"
                          "printf '%s\\n' \"$FAKE_CHOOSER_PICK\"\n");
    dialogs::loadRememberedFolders(m_userFolder);
    const auto conf = std::filesystem::path(m_userFolder) / "config" / "dialog_paths.conf";

    EXPECT_EQ(dialogs::openFileDialog(dialogs::presetImportExportDialogId, "Import; $(id)", "xml"), "");
    // "; $(id)" arrives as literal text, so no shell parsed the title. The start folder ends in a
    // slash, and the xml filter comes before the catch-all.
    EXPECT_EQ(readWholeFile(record), "--file-selection\n--title=Import; $(id)\n--filename=" +
                                         (m_scratch.path() / "home").string() +
                                         "/\n--file-filter=XML files (*.xml) | *.xml\n"
                                         "--file-filter=All Files (*.*) | *\n");
    // A chooser that exits with failure counts as a cancel and remembers no folder.
    EXPECT_FALSE(std::filesystem::exists(conf));

    EnvironmentOverride pick("FAKE_CHOOSER_PICK", "/my presets/look.xml");
    EXPECT_EQ(dialogs::openFileDialog(dialogs::presetImportExportDialogId, "Import", "xml"), "/my presets/look.xml");
    // A picked file stores its folder, space included, under the import dialog's id.
    EXPECT_EQ(readWholeFile(conf), "DialogID_PresetImportExport=/my presets\n");
}

TEST_F(DialogBehaviour, OpenInFileBrowserOpensOnlyExistingFoldersAndSucceedsOnExitStatusZero)
{
    const std::string record = (m_scratch.path() / "opened").string();
    EnvironmentOverride recordFile("FAKE_OPEN_RECORD", record);
    // The fake appends its arguments to the record file and exits with FAKE_OPEN_STATUS, or 0 when
    // that is unset.
    fakeProgram("xdg-open", "printf '%s\\n' \"$@\" >> \"$FAKE_OPEN_RECORD\"\nexit \"${FAKE_OPEN_STATUS:-0}\"\n");
    const std::string folder = (m_scratch.path() / "home").string();

    EXPECT_TRUE(dialogs::openInFileBrowser(folder));
    {
        // A result "above 32" meant success to another shell; here only 0 does.
        EnvironmentOverride status("FAKE_OPEN_STATUS", "33");
        EXPECT_FALSE(dialogs::openInFileBrowser(folder));
    }
    EXPECT_FALSE(dialogs::openInFileBrowser(folder + "/missing"));
    EXPECT_FALSE(dialogs::openInFileBrowser(record)); // a file, not a folder
    EXPECT_FALSE(dialogs::openInFileBrowser(""));
    // Only the two calls on the existing folder ran the program; the missing folder, the file and
    // the empty path were refused before it ran.
    EXPECT_EQ(readWholeFile(record), folder + "\n" + folder + "\n");
    const std::string log = userLog();
    EXPECT_THAT(log, HasSubstr("[error] Failed to open " + folder + "\n"));
    EXPECT_THAT(log, HasSubstr("[error] Failed to open " + folder + "/missing: not an existing folder.\n"));
}

} // namespace
} // namespace Vexa::Testing
