/*
 * Tests the preset file layer on real files: header reading and its error messages, the size and
 * file-type limits, display names and folder listing. The PresetFolder fixture gives each test its
 * own temporary folder, emptied before and after the test, and a write helper that stores text
 * byte for byte. headerFile and member build the serialized layout by hand so that each case can
 * leave out or spoil a single member.
 */
#include "Presets/PresetError.h"
#include "Presets/PresetFile.h"
#include "Presets/PresetNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vexa;
namespace fs = std::filesystem;

namespace {

class PresetFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep parallel processes and tests out of each other's
        // folders.
        m_folder = fs::temp_directory_path() / ("ondrelle-presetfile-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run that had the same process id.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string write(const std::string& name, const std::string& text)
    {
        const fs::path path = m_folder / name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    fs::path m_folder;
};

std::string headerFile(const std::string& members)
{
    return "<SerializableClass Type=\"Serializable\" Version=\"1\">\n" + members + "</SerializableClass>\n";
}

std::string member(const std::string& name, const std::string& text)
{
    return "    <Member Name=\"" + name + "\">" + text + "</Member>\n";
}

} // namespace

TEST_F(PresetFolder, HeaderReaderTakesRootMembersOnly)
{
    // " 1x" and "+5" still read as 1 and 5, because stoi skips leading space, accepts a sign and
    // stops at the first non-digit; the drtTarget inside the global Class is not taken, only the
    // root one.
    const std::string path = write("h.xml", headerFile(member("pluginName", "Ondrelle") + member("pluginVersionMajor", " 1x") +
                                                       member("pluginVersionMinor", "+5") + member("drtTarget", "rcm") +
                                                       "<Class Name=\"global\">" + member("drtTarget", "aces13") + "</Class>"));
    const PresetHeader header = readPresetHeader(path, drtKeys(), "[USER] h");
    EXPECT_EQ(header.pluginName, "Ondrelle");
    EXPECT_EQ(header.versionMajor, 1);
    EXPECT_EQ(header.versionMinor, 5);
    EXPECT_EQ(header.drtTarget, "rcm");
}

TEST_F(PresetFolder, HeaderReaderErrors)
{
    const std::string ok = member("pluginName", "Ondrelle") + member("pluginVersionMajor", "1");
    // Each case expects the exact message; number errors pass the stoi exception text through, and
    // "other-root" shows that members under a different root element count as missing.
    const struct {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"not-xml.xml", "<SerializableClass>", "Could not load XML file"},
        {"empty.xml", "", "Could not load XML file"},
        {"no-minor.xml", headerFile(ok), "Preset [USER] no-minor: missing critical information in the XML, loading aborted"},
        {"no-name.xml", headerFile(member("pluginVersionMajor", "1") + member("pluginVersionMinor", "5")),
         "Preset [USER] no-name: missing critical information in the XML, loading aborted"},
        {"other-root.xml", "<Preset>" + ok + member("pluginVersionMinor", "5") + "</Preset>",
         "Preset [USER] other-root: missing critical information in the XML, loading aborted"},
        {"letters.xml", headerFile(ok + member("pluginVersionMinor", "five")), "invalid stoi argument"},
        {"huge.xml", headerFile(ok + member("pluginVersionMinor", "99999999999")), "stoi argument out of range"},
        {"too-big.xml", headerFile(ok + member("pluginVersionMinor", "5") + std::string(kMaxPresetFileBytes, ' ')),
         "Could not load XML file"},
    };
    for (const auto& c : cases) {
        const std::string path = write(c.name, c.text);
        try {
            // The expected messages show the name built here, such as "[USER] no-minor" for
            // no-minor.xml.
            readPresetHeader(path, drtKeys(), presetDisplayName(path, kUserTag));
            ADD_FAILURE() << c.name << " was read";
        } catch (const PresetError& error) {
            EXPECT_EQ(error.what(), c.error) << c.name;
        }
    }
}

// Only regular files of at most 1 MiB are read: no folders, devices or pipes.
TEST_F(PresetFolder, OnlyRegularFilesAreRead)
{
    const std::string fifo = (m_folder / "pipe.xml").string();
    // A named pipe with no writer: opening it to read would wait for one.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(m_folder / "folder.xml");
    // /dev/zero is a device with endless content, and missing.xml is never created.
    for (const std::string& path : {fifo, (m_folder / "folder.xml").string(), std::string("/dev/zero"),
                                    (m_folder / "missing.xml").string()}) {
        EXPECT_FALSE(isAcceptablePresetFile(path)) << path;
        EXPECT_THROW(readPresetFile(path), PresetError) << path;
    }
}

TEST_F(PresetFolder, InvalidDrtTagIsDroppedAndLogged)
{
    const std::string path =
        write("d.xml", headerFile(member("pluginName", "Ondrelle") + member("pluginVersionMajor", "1") +
                                  member("pluginVersionMinor", "5") + member("drtTarget", "aces99")));
    // aces99 is not among drtKeys, so the target is dropped to empty while the rest of the header
    // is still returned.
    EXPECT_EQ(readPresetHeader(path, drtKeys(), "[VEXA] d").drtTarget, "");
}

TEST(PresetNames, DisplayNames)
{
    const struct {
        const char* path;
        const char* tag;
        const char* name;
    } cases[] = {
        {"/home/u/presets/My Look.xml", kUserTag, "[USER] My Look"},
        {"/home/u/presets/a.xml.xml", kUserTag, "[USER] a.xml.xml"},
        {"C:\\Users\\u\\Look.xml", kExternalTag, "[EXT] Look"},
        {"/b/Contents/Resources/presets/aces20/warm print.xml", kBuiltInTag, "[VEXA] warm print"},
        {"noext", kExternalTag, "[EXT] noext"},
        {"/x/Look.XML", kUserTag, "[USER] Look.XML"},
    };
    // The cases expect the tag, a space and the file name, with backslashes treated as separators
    // and a ".xml" ending removed only in lowercase, except for a.xml.xml, which keeps its whole
    // name.
    for (const auto& c : cases)
        EXPECT_EQ(presetDisplayName(c.path, c.tag), c.name) << c.path;
}

TEST_F(PresetFolder, ListingKeepsXmlFilesInPathOrder)
{
    // Only lowercase ".xml" files are kept; sorting by path puts "C.xml" before "a.xml" because
    // uppercase letters order first.
    for (const char* name : {"b.xml", "a.xml", "C.xml", "upper.XML", "notes.txt", "x.xml.bak"})
        write(name, "x");
    EXPECT_EQ(listPresetFolder(m_folder.string()), (std::vector<std::string>{"C.xml", "a.xml", "b.xml"}));
    // A missing folder yields an empty list instead of an error.
    EXPECT_TRUE(listPresetFolder((m_folder / "missing").string()).empty());
}
