// The dialog window on a virtual display the test starts itself: real windows, screenshots
// checked pixel by pixel (kept as PNG files beside the test), keys typed through XTest.
#include "DialogTestSupport.h"
#include "Dialogs/DialogLayout.h"
#include "Dialogs/DialogSession.h"
#include "Dialogs/Dialogs.h"
#include "VirtualDisplay.h"
#include "X11Probe.h"

#include <gmock/gmock.h>

#include <future>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace Vexa::Testing {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
namespace ui = Vexa::imguiUI;
namespace dialogs = Vexa::Dialogs;

// The bound on every wait in these tests: for the window, its badge, and a dialog call to return.
constexpr auto answerTimeout = 20s;
// The offset the pixel checks assume for the icon's top edge and the message's left edge.
constexpr int margin = 15;

struct Rgb {
    int r, g, b;
};

// Returns the first three bytes at (x, y) as red, green and blue; the screenshot holds three bytes
// per pixel, as savePng also relies on.
Rgb pixelOf(const Screenshot& shot, int x, int y)
{
    const std::uint8_t* p = shot.at(x, y);
    return {p[0], p[1], p[2]};
}

// Each channel must be within the tolerance on its own, so small rendering differences still count
// as a match.
bool near(Rgb actual, Rgb expected, int tolerance = 12)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

// Converts the style's 0 to 1 floats to bytes, rounding to nearest: 0.8 gives 204.5, which
// truncates to 204; 0.3 gives 77.
Rgb badgeRgb(std::int32_t type)
{
    const dialogs::BadgeStyle style = dialogs::badgeStyle(type);
    return {static_cast<int>(style.red * 255 + 0.5f), static_cast<int>(style.green * 255 + 0.5f),
            static_cast<int>(style.blue * 255 + 0.5f)};
}

// The badge disc, left and right of its glyph: the icon sits centred at the top margin.
std::pair<Rgb, Rgb> badgeSamples(const Screenshot& shot)
{
    // The icon is centred across the window. The disc centre is iconSize - badgeInset in from the
    // icon's left edge, and the same distance below the top margin.
    const int iconLeft = (shot.width - static_cast<int>(dialogs::iconSize)) / 2;
    const int centreX = iconLeft + static_cast<int>(dialogs::iconSize - dialogs::badgeInset);
    const int centreY = margin + static_cast<int>(dialogs::iconSize - dialogs::badgeInset);
    // The samples are taken 9 pixels either side of the centre so that they fall on the disc
    // rather than on the glyph drawn in its middle.
    return {pixelOf(shot, centreX - 9, centreY), pixelOf(shot, centreX + 9, centreY)};
}

struct TextLine {
    int top = 0, bottom = 0, left = 0, right = 0;
};

// Rows of light text below the icon, grouped into lines.
std::vector<TextLine> textLinesBelowIcon(const Screenshot& shot)
{
    // A row belongs to text when any pixel in it has all three channels above 150. Consecutive
    // such rows make one line, and a row with none ends the current line. Each line's left and
    // right bounds widen to cover all of its rows.
    std::vector<TextLine> lines;
    bool inLine = false;
    for (int y = margin + static_cast<int>(dialogs::iconSize) + 1; y < shot.height; ++y) {
        int left = shot.width;
        int right = -1;
        for (int x = 0; x < shot.width; ++x) {
            const Rgb p = pixelOf(shot, x, y);
            if (p.r > 150 && p.g > 150 && p.b > 150) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (right < 0) {
            inLine = false;
            continue;
        }
        // The first lit row after a gap starts a new line, so lines.back() below always exists.
        if (!inLine)
            lines.push_back({y, y, left, right});
        inLine = true;
        lines.back().bottom = y;
        lines.back().left = std::min(lines.back().left, left);
        lines.back().right = std::max(lines.back().right, right);
    }
    return lines;
}

// Writes the screenshot as a 3-channel PNG with a row stride of width * 3, named relative to the
// working directory; the result of the write is not checked.
void savePng(const Screenshot& shot, const std::string& name)
{
    stbi_write_png(name.c_str(), shot.width, shot.height, 3, shot.rgb.data(), shot.width * 3);
}

class DialogWindow : public DialogTest {
protected:
    void SetUp() override
    {
        // Without a virtual display the test is skipped; TearDown still runs afterwards.
        if (!m_server.available())
            GTEST_SKIP() << "no virtual display: " << m_server.reason();
        // This replaces the fixture's unset DISPLAY so the dialog code connects to the test's own
        // server. It is held in an optional because it can only be set once the server's name is
        // known.
        m_displayName.emplace("DISPLAY", m_server.name());
        m_probe = std::make_unique<X11Probe>(m_server.name());
        ASSERT_TRUE(m_probe->connected());
        dialogs::loadDialogIcon(ONDRELLE_DIALOG_ICON);
    }
    // Runs after every test, so each test starts with no dialog host left over from the one
    // before.
    void TearDown() override { dialogs::shutdownDialogHost(); }

    // The dialog window once it shows, drawn with its badge (the warm-up frames done).
    Window openedWindow(std::int32_t type, Screenshot& shot)
    {
        // Returns 0 when no window titled "Dialog" appears.
        const Window window = m_probe->waitForWindow("Dialog");
        if (!window)
            return 0;
        // The first frames may not show the badge yet, so screenshots are polled every 50 ms until
        // the left sample has the colour of the given type. If that never happens by the deadline,
        // the last shot is returned anyway and the later pixel checks fail.
        const auto deadline = std::chrono::steady_clock::now() + answerTimeout;
        do {
            shot = m_probe->capture(window);
            if (shot.width > 0 && near(badgeSamples(shot).first, badgeRgb(type)))
                break;
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return window;
    }

    template <class T>
    static bool answered(std::future<T>& answer)
    {
        // A ready future means the blocking dialog call has returned within answerTimeout.
        return answer.wait_for(answerTimeout) == std::future_status::ready;
    }

    VirtualDisplay m_server;
    std::optional<EnvironmentOverride> m_displayName;
    std::unique_ptr<X11Probe> m_probe;
};

// The dialog call blocks until it is answered, so it runs on an async thread while the test thread
// inspects the window and types keys.
TEST_F(DialogWindow, InformationDialogShowsTitleMessageAndBadgeAndEnterClosesIt)
{
    const std::string message = "The preset Look A was saved in your user presets folder.";
    auto shown = std::async(std::launch::async, [&] { ui::showInfoMessage("Preset Saved", message, ui::warning); });
    Screenshot shot;
    const Window window = openedWindow(ui::warning, shot);
    ASSERT_NE(window, 0u) << "no dialog window appeared";
    savePng(shot, "dialog-information.png");

    // The expected size comes from a request with only the message set, which is the same request
    // the information dialog makes.
    dialogs::DialogRequest expected;
    expected.message = message;
    const auto size = dialogs::dialogWindowSize(expected, true);
    EXPECT_EQ(shot.width, size.width);
    EXPECT_EQ(shot.height, size.height);
    const auto [left, right] = badgeSamples(shot);
    EXPECT_TRUE(near(left, badgeRgb(ui::warning))) << left.r << "," << left.g << "," << left.b;
    EXPECT_TRUE(near(right, badgeRgb(ui::warning))) << right.r << "," << right.g << "," << right.b;

    const auto lines = textLinesBelowIcon(shot);
    ASSERT_GE(lines.size(), 2u) << "title and message expected below the icon";
    // The first text line below the icon is the title and the second is the message; these checks
    // rely on that order.
    const int titleCentre = (lines[0].left + lines[0].right) / 2;
    EXPECT_NEAR(titleCentre, shot.width / 2, 4) << "the title is centred";
    EXPECT_LE(lines[1].left, margin + 3) << "the message starts at the margin";
    EXPECT_GT(lines[1].right - lines[1].left, lines[0].right - lines[0].left) << "the message is the longer text";

    // While it is open, a second request returns at once with its neutral result.
    EXPECT_FALSE(ui::showYesNoMessage("Nested", "Asked while open.", ui::information));
    // The nested call returned while the first dialog is still open and waiting for a key.
    EXPECT_EQ(shown.wait_for(0s), std::future_status::timeout);

    m_probe->type(XK_Return);
    ASSERT_TRUE(answered(shown));
    EXPECT_TRUE(m_probe->waitUntilHidden(window));
    const std::string log = userLog();
    // The nested request was not shown; its title and message appear in the user log as an info
    // line instead.
    EXPECT_THAT(log, HasSubstr("[info] X11 + EGL dialog window created.\n"));
    EXPECT_THAT(log, HasSubstr("[info] Nested: Asked while open.\n"));
}

TEST_F(DialogWindow, QuestionAnswersNoOnEscapeAndYesOnEnterInTheReusedWindow)
{
    auto first = std::async(std::launch::async, [] { return ui::showYesNoMessage("Overwrite?", "It exists.", ui::error); });
    Screenshot shot;
    const Window window = openedWindow(ui::error, shot);
    ASSERT_NE(window, 0u);
    savePng(shot, "dialog-question.png");
    EXPECT_TRUE(near(badgeSamples(shot).first, badgeRgb(ui::error)));
    // The names are read from /proc while the dialog is open.
    const auto names = threadNamesOf();
    // Threads the GL driver starts from the dialog thread carry its name too.
    EXPECT_GE(std::count(names.begin(), names.end(), "Vexa_UIRenderTh"), 1);
    // Escape answers a question with false.
    m_probe->type(XK_Escape);
    ASSERT_TRUE(answered(first));
    EXPECT_FALSE(first.get());
    ASSERT_TRUE(m_probe->waitUntilHidden(window));

    // Type 0 has no badge of its own, so openedWindow waits for the information colour.
    auto second = std::async(std::launch::async, [] { return ui::showYesNoMessage("Overwrite?", "It exists.", 0); });
    const Window again = openedWindow(0, shot);
    EXPECT_EQ(again, window) << "the hidden window is reused";
    m_probe->type(XK_Return);
    ASSERT_TRUE(answered(second));
    EXPECT_TRUE(second.get());
}

TEST_F(DialogWindow, InputBoxTakesTypedTextOnEnterAndNothingOnEscape)
{
    auto typed = std::async(std::launch::async, [] { return ui::showInputBox("Preset name", "Name it:", "Look A"); });
    Screenshot shot;
    const Window window = openedWindow(0, shot);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(shot.height, 270); // 210 with the icon + 30 for the field, raised to the 270 floor
    // The caret moves past the prefilled "Look A". The true flag on the last key gives an
    // upper-case B, as the expected "Look A2B" shows.
    m_probe->type(XK_End);
    m_probe->type(XK_2);
    m_probe->type(XK_b, true);
    m_probe->type(XK_Return);
    ASSERT_TRUE(answered(typed));
    EXPECT_EQ(typed.get(), "Look A2B");
    ASSERT_TRUE(m_probe->waitUntilHidden(window));

    auto cancelled = std::async(std::launch::async, [] { return ui::showInputBox("Preset name", "Name it:", "x"); });
    ASSERT_NE(openedWindow(0, shot), 0u);
    m_probe->type(XK_Escape);
    ASSERT_TRUE(answered(cancelled));
    // Escape gives an empty string, the same as a neutral result.
    EXPECT_EQ(cancelled.get(), "");
}

// PATH points at an empty folder, so no chooser program can be found and the path is asked for in
// the dialog's own input box. Enter accepts the prefilled path, which is the home folder set by
// DialogTest plus the default name. The folder is then remembered under the LUT export id.
TEST_F(DialogWindow, WithoutAChooserProgramThePathIsTypedIntoOurInputBox)
{
    std::filesystem::create_directories(m_scratch.path() / "no-programs");
    // This override lasts only until the end of the test body.
    EnvironmentOverride path("PATH", (m_scratch.path() / "no-programs").string());
    dialogs::loadRememberedFolders(m_userFolder);
    auto chosen = std::async(std::launch::async, [] {
        return dialogs::saveFileDialog(dialogs::lutExportDialogId, "Export LUT", "cube", "look.cube");
    });
    Screenshot shot;
    const Window window = openedWindow(0, shot);
    ASSERT_NE(window, 0u);
    m_probe->type(XK_Return);
    ASSERT_TRUE(answered(chosen));
    const std::string home = (m_scratch.path() / "home").string();
    EXPECT_EQ(chosen.get(), home + "/look.cube");
    EXPECT_EQ(readWholeFile(std::filesystem::path(m_userFolder) / "config" / "dialog_paths.conf"),
              "DialogID_LUTExport=" + home + "\n");
    // Runs at the end of the test, after the remembered folders were loaded from this test's user
    // folder.
    dialogs::loadRememberedFolders("");
}

TEST_F(DialogWindow, LinkAndHelpMailDialogsOpenAtTheirHeightAndEscapeClosesThem)
{
    auto link = std::async(std::launch::async, [] {
        ui::showInfoMessageWithURL("Update", "A new version exists.", "https://example.com/ondrelle", "Download",
                                   ui::information, "OK", 420);
    });
    Screenshot shot;
    Window window = openedWindow(ui::information, shot);
    ASSERT_NE(window, 0u);
    // Width 420 was requested; with the 40 the layout adds, that gives 460.
    EXPECT_EQ(shot.width, 460);
    EXPECT_EQ(shot.height, 310);
    m_probe->type(XK_Escape);
    ASSERT_TRUE(answered(link));
    ASSERT_TRUE(m_probe->waitUntilHidden(window));

    auto mail = std::async(std::launch::async, [] {
        ui::showInfoMessageWithHelpMail("GPU failure", "Out of memory.", ui::error);
    });
    window = openedWindow(ui::error, shot);
    ASSERT_NE(window, 0u);
    savePng(shot, "dialog-help-mail.png");
    // The help mail dialog with this short message comes out at the same 310 as the link dialog.
    EXPECT_EQ(shot.height, 310);
    m_probe->type(XK_Escape);
    ASSERT_TRUE(answered(mail));
}

TEST_F(DialogWindow, ShutdownClosesAnOpenDialogWithItsNeutralResultAndLeavesNoThread)
{
    // The thread count before the dialog opens; once shutdown has finished, the process should be
    // back to this count.
    const auto before = threadNamesOf().size();
    auto pending = std::async(std::launch::async, [] { return ui::showYesNoMessage("Unload", "Closing.", 0); });
    Screenshot shot;
    ASSERT_NE(openedWindow(0, shot), 0u);
    // Shutdown while the question is open makes the blocked call return its neutral false.
    dialogs::shutdownDialogHost();
    ASSERT_TRUE(answered(pending));
    EXPECT_FALSE(pending.get());
    // Waits up to 200 polls of 10 ms for the count to settle before it is compared.
    const auto names = threadNamesOnceSettled(before);
    EXPECT_EQ(names.size(), before) << ::testing::PrintToString(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Vexa_UIRenderTh"), 0);
}

} // namespace
} // namespace Vexa::Testing
