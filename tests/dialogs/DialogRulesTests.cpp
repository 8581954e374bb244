// The dialogs' pure rules: window sizes, badges, links, the answer script, remembered folders
// and the file choosers' argument vectors.
#include "Dialogs/DialogLayout.h"
#include "Dialogs/DialogLinks.h"
#include "Dialogs/DialogScript.h"
#include "Dialogs/FileChooser.h"
#include "Dialogs/RememberedFolders.h"

#include <gmock/gmock.h>

namespace Vexa::Dialogs {
namespace {

using ::testing::ElementsAre;

// Only the message's length and the requested width matter to the sizing rules, so the message is
// that many copies of 'm'; leaving out the width uses defaultDialogWidth.
DialogRequest requestOf(DialogKind kind, std::size_t messageLength, std::int32_t width = defaultDialogWidth)
{
    DialogRequest request;
    request.kind = kind;
    request.message = std::string(messageLength, 'm');
    request.width = width;
    return request;
}

TEST(DialogLayout, HeightsAndWidths)
{
    struct Case {
        DialogKind kind;
        std::size_t messageLength;
        bool icon;
        int width;
        int expectedWidth;
        int expectedHeight;
    };
    // The rows pin these rules: the window is the requested width plus 40. The height starts at
    // 210 with the icon or 150 without, and adds 20 for each full 30 characters, so 29 characters
    // add nothing and 30 add 20. Message heights are capped at 700. An input box adds its 30 after
    // the cap and is never under 270. The link row ends at 310 for a 10-character message, while
    // help mail at 600 characters matches the plain message.
    const Case cases[] = {
        {DialogKind::message, 600, true, 380, 420, 610},   // 210 + 20 x 20
        {DialogKind::message, 900, true, 380, 420, 700},   // capped
        {DialogKind::message, 29, false, 380, 420, 150},   // under one step of 30
        {DialogKind::message, 30, false, 380, 420, 170},
        {DialogKind::input, 10, false, 380, 420, 270},     // max(150 + 30, 270)
        {DialogKind::input, 300, true, 380, 420, 440},     // 210 + 200 + 30
        {DialogKind::input, 900, true, 380, 420, 730},     // the cap first, then the field's 30
        {DialogKind::link, 10, true, 500, 540, 310},
        {DialogKind::helpMail, 600, true, 380, 420, 610},
        {DialogKind::question, 0, true, 0, 420, 210},      // no width given: 380
    };
    // The kind and length are streamed into the failure text so a failing row can be told apart
    // from the others.
    for (const Case& c : cases) {
        const DialogWindowSize size = dialogWindowSize(requestOf(c.kind, c.messageLength, c.width), c.icon);
        EXPECT_EQ(size.width, c.expectedWidth) << c.messageLength;
        EXPECT_EQ(size.height, c.expectedHeight) << static_cast<int>(c.kind) << " " << c.messageLength;
    }
    // A message far beyond any screen still gets the capped height.
    EXPECT_EQ(dialogWindowSize(requestOf(DialogKind::message, 1 << 24), true).height, 700);
}

// Types 1 and 2 each have their own glyph and colour; one channel of each is checked here.
TEST(DialogLayout, BadgeColourAndGlyphPerType)
{
    EXPECT_STREQ(badgeStyle(1).glyph, "!");
    EXPECT_FLOAT_EQ(badgeStyle(1).green, 0.8f);
    EXPECT_STREQ(badgeStyle(2).glyph, "X");
    EXPECT_FLOAT_EQ(badgeStyle(2).blue, 0.3f);
    // 0, 3 and -1 all fall back to the "i" badge, so any type other than 1 and 2 gets the
    // information look.
    for (const std::int32_t information : {0, 3, -1}) {
        EXPECT_STREQ(badgeStyle(information).glyph, "i");
        EXPECT_FLOAT_EQ(badgeStyle(information).red, 0.3f);
    }
}

// Letters, digits and -._~ pass through unchanged. Every other byte becomes %XX in upper-case hex,
// one escape per byte of a multi-byte character. The mail link keeps the address as given, uses a
// fixed encoded subject, and percent-encodes only the body.
TEST(DialogLinks, PercentEncodingAndHelpMail)
{
    EXPECT_EQ(percentEncode("Az09-._~"), "Az09-._~");
    EXPECT_EQ(percentEncode("a b&c/d\n%"), "a%20b%26c%2Fd%0A%25");
    EXPECT_EQ(percentEncode("\xC3\xA9"), "%C3%A9"); // bytes, upper-case hex
    EXPECT_EQ(helpMailUrl("GPU error: 2 & 3", "help@example.com"),
              "mailto:help@example.com?subject=Help%20Request&body=GPU%20error%3A%202%20%26%203");
}

// The accepted cases are http and https (with the scheme matched regardless of case) and mailto.
// Other schemes, bare paths, a leading dash, an empty string and a scheme with nothing after it
// are all refused.
TEST(DialogLinks, OnlyWebAndMailLinksAreOpenable)
{
    for (const char* url : {"http://example.com", "HTTPS://example.com/a?b", "mailto:x@example.com"})
        EXPECT_TRUE(isOpenableLink(url)) << url;
    for (const char* url : {"file:///etc/passwd", "/home/user", "javascript:alert(1)", "-http://x", "", "https:"})
        EXPECT_FALSE(isOpenableLink(url)) << url;
}

TEST(DialogScript, ParsesAnswersAndReportsBadLines)
{
    const ParsedDialogScript parsed = parseDialogScript("# answers\r\n"
                                                        "yes\r\n"
                                                        "\n"
                                                        "text  two spaces kept\n"
                                                        "text\n"
                                                        "file /tmp/a b.cube\n"
                                                        "maybe\n"
                                                        "ok please\n"
                                                        "file\n"
                                                        "cancel");
    ASSERT_EQ(parsed.answers.size(), 5u);
    EXPECT_EQ(parsed.answers[0].kind, ScriptAnswer::Kind::yes);
    EXPECT_EQ(parsed.answers[0].line, 2);
    EXPECT_EQ(parsed.answers[1].value, " two spaces kept");
    EXPECT_EQ(parsed.answers[2].kind, ScriptAnswer::Kind::text);
    EXPECT_EQ(parsed.answers[2].value, "");
    EXPECT_EQ(parsed.answers[3].value, "/tmp/a b.cube");
    EXPECT_EQ(parsed.answers[4].kind, ScriptAnswer::Kind::cancel);
    EXPECT_THAT(parsed.errors, ElementsAre("line 7: unknown answer \"maybe\"", "line 8: \"ok\" takes no value",
                                           "line 9: \"file\" needs a path"));
}

// Each show or chooseFile call takes the next answer whether or not it fits. An answer of the
// wrong kind is used up and gives the neutral result (false or an empty string); once the list is
// empty, every call gives the neutral result.
TEST(DialogScript, AnswersInOrderAndNeutralWhenTheyDoNotFit)
{
    ScriptedDialogBackend backend(parseDialogScript("yes\nno\ntext hello\nfile /x/y.xml\nyes\ncancel\n").answers);
    const DialogRequest question = requestOf(DialogKind::question, 1);
    const DialogRequest input = requestOf(DialogKind::input, 1);
    EXPECT_TRUE(backend.show(question).answer);
    EXPECT_FALSE(backend.show(question).answer);
    EXPECT_EQ(backend.show(input).text, "hello");
    EXPECT_EQ(backend.chooseFile({}), "/x/y.xml");
    // This consumes "yes", so the next input request meets "cancel" and gets an empty string.
    EXPECT_EQ(backend.chooseFile({}), ""); // "yes" does not answer a file choice
    EXPECT_EQ(backend.show(input).text, "");
    EXPECT_EQ(backend.answersLeft(), 0u);
    EXPECT_FALSE(backend.show(question).answer); // none left
}

// Lines without '=' and lines with an empty key are dropped on parsing, and CR is stripped. store
// returns false, and changes nothing, for an id holding '=' or a folder holding a newline, since
// either would split into other entries when the file is read back. Replacing an entry keeps its
// place in the serialized order.
TEST(RememberedFolders, ParseSerializeAndRefuseWhatWouldCorruptTheFile)
{
    RememberedFolders folders;
    folders.parse("DialogID_LUTExport=/home/me/luts\r\nno equals sign\n=/orphan\nDialogID_Presets=/a=b\n");
    EXPECT_EQ(folders.find("DialogID_LUTExport"), "/home/me/luts");
    EXPECT_EQ(folders.find("DialogID_Presets"), "/a=b"); // the first '=' separates
    EXPECT_EQ(folders.entries().size(), 2u);

    EXPECT_FALSE(folders.store("Bad=Id", "/x"));
    EXPECT_FALSE(folders.store("DialogID_LUTExport", "/x\ny=z"));
    EXPECT_TRUE(folders.store("DialogID_LUTExport", "/new"));
    EXPECT_EQ(folders.serialize(), "DialogID_LUTExport=/new\nDialogID_Presets=/a=b\n");
}

// A non-empty caller folder comes first, then the remembered one, then the home folder.
// folderOfPath cuts at the last '/' or '\' and gives an empty string when there is none.
TEST(FileChooser, StartFolderOrderAndFolderOfAPath)
{
    EXPECT_EQ(resolveStartFolder("/caller", std::string("/remembered"), "/home/me"), "/caller");
    EXPECT_EQ(resolveStartFolder("", std::string("/remembered"), "/home/me"), "/remembered");
    EXPECT_EQ(resolveStartFolder("", std::nullopt, "/home/me"), "/home/me");
    EXPECT_EQ(folderOfPath("/a/b/c.cube"), "/a/b");
    EXPECT_EQ(folderOfPath("C:\\luts\\x.cube"), "C:\\luts");
    EXPECT_EQ(folderOfPath("x.cube"), "");
}

// Every value is one vector element with its quotes and shell characters left as they are, so no
// shell parsing takes place. Saving adds --save and --confirm-overwrite. The file name keeps only
// the last part of "../../etc/look.cube", joined to the start folder. The filter label upper-cases
// the extension, and an "All Files" filter always comes last.
TEST(FileChooser, ArgumentVectorsCarryEachValueWhole)
{
    FileChoiceRequest save;
    save.kind = FileChoiceKind::save;
    save.title = "Export \"LUT\"; rm -rf ~ $(id)";
    save.extension = "cube";
    save.startFolder = "/home/me/my luts";
    save.defaultFileName = "../../etc/look.cube";
    EXPECT_THAT(zenityArguments(save),
                ElementsAre("zenity", "--file-selection", "--title=Export \"LUT\"; rm -rf ~ $(id)", "--save",
                            "--confirm-overwrite", "--filename=/home/me/my luts/look.cube",
                            "--file-filter=CUBE files (*.cube) | *.cube", "--file-filter=All Files (*.*) | *"));

    // Nothing sets open.kind, so this is the default (open) kind. kdialog takes the title and the
    // start folder as separate arguments, the folder exactly as given with its trailing slash, and
    // gets its filters as one newline-joined "pattern|label" argument.
    FileChoiceRequest open;
    open.title = "Import Preset";
    open.extension = "x|m l"; // nothing but letters and digits reaches a filter
    open.startFolder = "/presets/";
    EXPECT_THAT(kdialogArguments(open), ElementsAre("kdialog", "--title", "Import Preset", "--getopenfilename",
                                                    "/presets/", "*.xml|XML files (*.xml)\n*|All Files (*.*)"));
}

} // namespace
} // namespace Vexa::Dialogs
