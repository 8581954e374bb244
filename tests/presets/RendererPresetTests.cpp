// The renderer's preset options end to end: ondrelle-render, our host and the real bundle.
#include "PresetTestFiles.h"
#include "RunProgram.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

class RendererPresets : public ::testing::Test {
protected:
    // The child renderer inherits these variables, so its data location is this test folder and is
    // removed with it.
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("ondrelle-render-presets-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ::setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
        // The dialogs' machine-wide lock lives here: tests running beside these take no turn.
        ::setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
        ::unsetenv("ONDRELLE_DIALOG_SCRIPT");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    ProgramResult render(std::vector<std::string> arguments)
    {
        // Every run gets the bundle and --quiet first; the list is taken by value, so the caller's
        // copy is unchanged.
        arguments.insert(arguments.begin(), {"--bundle", PLUGIN_BUNDLE, "--quiet"});
        return runProgram(ONDRELLE_RENDER_EXE, arguments, (m_folder / "run").string());
    }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    static std::string bytes(const std::string& file)
    {
        // A file that cannot be opened reads as an empty string, which then compares unequal to
        // any rendered image.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // "name\tpath" lines of --list-presets.
    std::vector<std::pair<std::string, std::string>> presets(const std::string& drt)
    {
        const ProgramResult listed = render({"--list-presets", "--drt", drt});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        std::vector<std::pair<std::string, std::string>> found;
        std::istringstream lines(listed.out);
        for (std::string line; std::getline(lines, line);) {
            // Lines without a tab are skipped, and the split is at the first tab so a path holding
            // a tab stays whole.
            const auto tab = line.find('\t');
            if (tab != std::string::npos)
                found.emplace_back(line.substr(0, tab), line.substr(tab + 1));
        }
        return found;
    }

    fs::path m_folder;
};

} // namespace

// The look of a render written as a preset, loaded by a fresh process, renders the same image
// bit for bit.
TEST_F(RendererPresets, ExportedLookRendersIdentically)
{
    const auto builtIns = presets("aces20");
    ASSERT_FALSE(builtIns.empty());
    // The first aces20 built-in, changed by two --set values, is both exported and rendered in one
    // run.
    const ProgramResult first = render({"--preset", builtIns.front().first, "--set", "contrast_contrast=1.35", "--set",
                                        "tf3D_globalBlend=0.8", "--export-preset", path("look.xml"), "--out",
                                        path("first.pfm")});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const ProgramResult second = render({"--preset", path("look.xml"), "--out", path("second.pfm")});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(bytes(path("first.pfm")), bytes(path("second.pfm")));
    const ProgramResult plain = render({"--out", path("plain.pfm")});
    // The plain render must differ, which shows the exported look had an effect.
    EXPECT_NE(bytes(path("plain.pfm")), bytes(path("first.pfm")));

    // --export-preset alone writes the look without rendering.
    const ProgramResult only = render({"--preset", path("look.xml"), "--export-preset", path("again.xml")});
    ASSERT_EQ(only.exitCode, 0) << only.err;
    // Values are written with six decimals, so 1.35 appears as 1.350000.
    EXPECT_THAT(bytes(path("again.xml")), HasSubstr("<Member Name=\"contrast_contrast\">1.350000</Member>"));
}

// At least eight looks per flavour, each a valid preset for its folder that loads and renders
// the chart.
TEST_F(RendererPresets, EveryBuiltInPresetLoadsAndRenders)
{
    const std::string plain = path("plain.pfm");
    ASSERT_EQ(render({"--out", plain}).exitCode, 0);
    for (const char* drt : {"aces13", "aces20", "rcm"}) {
        const auto builtIns = presets(drt);
        EXPECT_GE(builtIns.size(), 8u) << drt;
        for (const auto& [name, file] : builtIns) {
            // rfind with position 0 can only match at the start, so this checks that every name
            // begins with "[VEXA] ".
            EXPECT_EQ(name.rfind("[VEXA] ", 0), 0u) << file;
            EXPECT_THAT(file, HasSubstr(std::string("/presets/") + drt + "/"));
            EXPECT_THAT(bytes(file), HasSubstr(std::string("<Member Name=\"drtTarget\">") + drt + "</Member>"));
            const ProgramResult result = render({"--drt", drt, "--preset", name, "--out", path("look.pfm")});
            ASSERT_EQ(result.exitCode, 0) << name << ": " << result.err;
            // A look that leaves the chart unchanged fails here.
            EXPECT_NE(bytes(path("look.pfm")), bytes(plain)) << name << " changes nothing";
        }
    }
}

// Written under a comma-decimal locale, read back under the C locale: the same numbers.
TEST_F(RendererPresets, CommaDecimalLocaleWritesTheSameNumbers)
{
    const std::string locales = path("locales");
    fs::create_directories(locales);
    // The locale is generated into the test folder; where localedef cannot make it, the test is
    // skipped rather than failed.
    const ProgramResult generated =
        runProgram("/usr/bin/localedef", {"-i", "de_DE", "-f", "UTF-8", locales + "/de_DE.UTF-8"}, path("localedef"));
    if (!fs::exists(locales + "/de_DE.UTF-8"))
        GTEST_SKIP() << "cannot generate a de_DE.UTF-8 locale here: " << generated.err;
    ::setenv("LOCPATH", locales.c_str(), 1);
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    // glibc keeps the list of locale folders it builds from LOCPATH for the life of the process,
    // which LeakSanitizer reports at the renderer's exit in sanitizer builds.
    const std::string suppressions = path("glibc-locale.supp");
    std::ofstream(suppressions) << "leak:__argz_add_sep\n";
    const char* const lsanOptions = std::getenv("LSAN_OPTIONS");
    // The old value is copied because setenv may invalidate the pointer getenv returned.
    const std::string previousLsanOptions = lsanOptions ? lsanOptions : "";
    ::setenv("LSAN_OPTIONS", ("suppressions=" + suppressions + ":print_suppressions=0").c_str(), 1);
    const ProgramResult comma = render({"--set", "contrast_contrast=1.35", "--set", "contrast_exposure=-0.25",
                                        "--export-preset", path("comma.xml"), "--out", path("comma.pfm")});
    // The environment is restored right after the one comma-locale run, so the exports and renders
    // that follow use the default locale.
    if (lsanOptions)
        ::setenv("LSAN_OPTIONS", previousLsanOptions.c_str(), 1);
    else
        ::unsetenv("LSAN_OPTIONS");
    ::unsetenv("LC_ALL");
    ::unsetenv("LOCPATH");
    ASSERT_EQ(comma.exitCode, 0) << comma.err;
    const std::string file = bytes(path("comma.xml"));
    // Even under a comma-decimal locale the file holds points, as in 1.350000 and -0.250000.
    EXPECT_THAT(file, HasSubstr("<Member Name=\"contrast_contrast\">1.350000</Member>"));
    EXPECT_THAT(file, HasSubstr("<Member Name=\"contrast_exposure\">-0.250000</Member>"));
    const ProgramResult back = render({"--preset", path("comma.xml"), "--out", path("back.pfm")});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    // The image rendered from the exported file must match the comma-locale render byte for byte.
    EXPECT_EQ(bytes(path("back.pfm")), bytes(path("comma.pfm")));
}

// A refused preset ends the renderer with status 4 and the message a user would see.
TEST_F(RendererPresets, RefusedPresetExitsWithTheUsersMessage)
{
    // Minor 6 is newer than the 1.5 the renderer reports, so the preset is refused with status 4
    // and no image is written.
    presettest::PresetFileContents newer;
    newer.minor = "6";
    std::ofstream(path("newer.xml")) << presettest::presetText(newer);
    const ProgramResult refused = render({"--preset", path("newer.xml"), "--out", path("x.pfm")});
    EXPECT_EQ(refused.exitCode, 4);
    EXPECT_THAT(refused.err, HasSubstr("The preset was created with Ondrelle 1.6, a more recent version than the "
                                       "current plugin instance (v. 1.5)."));
    EXPECT_FALSE(fs::exists(path("x.pfm")));

    presettest::PresetFileContents bad;
    // A letter value is refused with the stof message prefixed by its parameter name, also with
    // status 4.
    bad.sections = {{"contrast", {{"contrast_contrast", "abc"}}}};
    std::ofstream(path("bad.xml")) << presettest::presetText(bad);
    const ProgramResult unreadable = render({"--preset", path("bad.xml"), "--out", path("x.pfm")});
    EXPECT_EQ(unreadable.exitCode, 4);
    EXPECT_THAT(unreadable.err, HasSubstr("contrast_contrast: invalid stof argument"));

    // A name matching no listed preset ends with status 2 instead of 4.
    const ProgramResult unknown = render({"--preset", "[VEXA] no such look", "--out", path("x.pfm")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_THAT(unknown.err, HasSubstr("unknown preset \"[VEXA] no such look\""));
}
