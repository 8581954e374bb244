/*
 * Checks the portable path helpers: how `safeFileName` maps each byte to a kept byte or `_`, how
 * paths are joined and split on `/` or `\`, how `createFolders` builds missing parents and reports
 * failure, and the reported platform name. Each test calls the functions directly and compares the
 * returned text.
 */
#include "Platform/Folders.h"
#include "Platform/Paths.h"
#include "Platform/PlatformName.h"
#include "Platform/SafeFileName.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace Vexa::Platform {
namespace {

TEST(SafeFileName, KeepsOnlyPortableBytes)
{
    // Each case pairs an input with the exact expected output; the input is streamed after a
    // failure so the failing case is named.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"DaVinciResolve", "DaVinciResolve"},
        {"uk.co.thefoundry.nuke-15_1", "uk.co.thefoundry.nuke-15_1"},
        {"../../x y/\xC3\xA9", ".._.._x_y___"}, // each byte of the UTF-8 'é' is replaced
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {std::string("nul\0byte", 8), "nul_byte"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeFileName(c.in), c.out) << c.in;
}

TEST(Paths, JoinAndSplitAcceptBothSeparators)
{
    EXPECT_EQ(joinPath("/a/b", "c.log"), "/a/b/c.log");
    EXPECT_EQ(joinPath("/a/b/", "c.log"), "/a/b/c.log");
    // An empty folder yields the bare name, not a rooted `/c.log`.
    EXPECT_EQ(joinPath("", "c.log"), "c.log");
    EXPECT_EQ(withTrailingSeparator("/a/b"), "/a/b/");
    EXPECT_EQ(withTrailingSeparator("/a/b/"), "/a/b/");
    // An empty path stays empty instead of becoming the root `/`.
    EXPECT_EQ(withTrailingSeparator(""), "");

    EXPECT_EQ(fileNameOf("C:\\Users\\me\\look.xml"), "look.xml");
    // The last separator of either kind wins, so a backslash inside a Unix path still splits it.
    EXPECT_EQ(fileNameOf("/home/me/looks\\mixed/look.xml"), "look.xml");
    EXPECT_EQ(fileNameOf("look.xml"), "look.xml");
    EXPECT_EQ(parentFolderOf("C:\\Users\\me\\look.xml"), "C:\\Users\\me");
    EXPECT_EQ(parentFolderOf("/home/me/look.xml"), "/home/me");
    // With no separator there is no parent, and the result is empty rather than `.`.
    EXPECT_EQ(parentFolderOf("look.xml"), "");
}

TEST(Folders, CreatesParentsAndReportsFailure)
{
    Testing::ScratchFolder scratch;
    const std::string nested = scratch.str() + "/a/b/c/";
    EXPECT_TRUE(createFolders(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // Calling again on a folder that already exists must still return true.
    EXPECT_TRUE(createFolders(nested)) << "an existing folder is not a failure";

    Testing::writeWholeFile(scratch.path() / "file", "x");
    std::string error;
    // A regular file named `file` sits where a folder is needed, so creation fails and the error
    // text is filled.
    EXPECT_FALSE(createFolders(scratch.str() + "/file/sub", &error));
    EXPECT_FALSE(error.empty());
}

TEST(PlatformName, IsLinux)
{
    // The expected value is fixed, so this test passes only on a Linux build.
    EXPECT_EQ(platformName(), "linux");
}

} // namespace
} // namespace Vexa::Platform
