/*
 * Checks how a cube LUT record is written as text: the exact header and entry layout, number
 * formatting, line breaks in title and colour-space texts, what a record without valid content
 * writes, and how file-creation and stream failures are reported. It also checks that a
 * comma-decimal global locale leaves the output unchanged. Most tests read the written text back
 * and compare it field by field with the record that was written.
 */
#include "CubeTestFiles.h"

#include <locale>

using namespace Vexa;
using namespace Vexa::CubeTest;

namespace {

// Builds a titled record with a colour-space text and identity entries; size 2 gives 8 entries,
// the corners of the unit cube.
CubeLut identityLattice(std::int32_t size)
{
    CubeLut lut("Ondrelle look LUT");
    lut.setColourSpace("ACES | ACEScct / ACES AP1");
    lut.setSize(size);
    lut.resetToIdentity();
    return lut;
}

// Writes to memory and records a non-fatal failure if the write does not return Success, so the
// caller still gets the text to inspect.
std::string writtenText(const CubeLut& lut)
{
    std::ostringstream out;
    EXPECT_EQ(lut.write(out), CubeStatus::Success);
    return out.str();
}

// A host running in a comma-decimal locale with digit grouping, as many European hosts do.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Grouping "\3" puts a separator every three digits, so a writer that used this locale would
    // print 12345.5 as 12.345,5.
    std::string do_grouping() const override { return "\3"; }
};

class GlobalLocaleGuard {
public:
    // std::locale::global returns the locale it replaces; the destructor puts that one back so
    // later tests run under the previous global locale.
    explicit GlobalLocaleGuard(const std::locale& locale) : m_previous(std::locale::global(locale)) {}
    ~GlobalLocaleGuard() { std::locale::global(m_previous); }

private:
    std::locale m_previous;
};

} // namespace

TEST(CubeLutWrite, IdentityLatticeOfSizeTwoRoundTrips)
{
    const CubeLut lut = identityLattice(2);
    const TempFile file("identity.cube");
    ASSERT_EQ(lut.write(file.path()), CubeStatus::Success);
    // Entries come out with red changing fastest, then green, then blue, after the comment lines,
    // title and domain, a blank line and the size.
    EXPECT_EQ(file.contents(),
              "# This LUT was crafted by ONDRELLE, a plugin by VEXA\n"
              "# in/out colorspace: ACES | ACEScct / ACES AP1\n"
              "TITLE \"Ondrelle look LUT\"\n"
              "DOMAIN_MIN 0 0 0\n"
              "DOMAIN_MAX 1 1 1\n"
              "\n"
              "LUT_3D_SIZE 2\n"
              "0 0 0\n"
              "1 0 0\n"
              "0 1 0\n"
              "1 1 0\n"
              "0 0 1\n"
              "1 0 1\n"
              "0 1 1\n"
              "1 1 1\n");

    CubeLut back;
    back.read(file.path());
    expectSameRecord(back, lut);
}

TEST(CubeLutWrite, NumbersUseTheDefaultStreamFormatting)
{
    CubeLut lut = identityLattice(2);
    // Default stream formatting keeps six significant digits: 1/3 prints as 0.333333, 1234567 as
    // 1.23457e+06, and negative zero keeps its sign as -0.
    lut.setEntry(0, {0.5f, 1.0f, 1.0f / 3.0f});
    lut.setEntry(1, {0.00001f, -0.25f, 100000.0f});
    lut.setEntry(2, {1234567.0f, 2.5e-7f, -0.0f});
    const std::string text = writtenText(lut);
    EXPECT_NE(text.find("\n0.5 1 0.333333\n1e-05 -0.25 100000\n1.23457e+06 2.5e-07 -0\n"), std::string::npos) << text;
}

TEST(CubeLutWrite, OneDimensionalTableRoundTripsWithoutTitle)
{
    const CubeLut lut = readText("LUT_1D_SIZE 3\n0 0.1 0.2\n0.5 0.6 0.7\n1 0.9 0.8\n");
    ASSERT_EQ(lut.getStatus(), CubeStatus::Success);
    const std::string text = writtenText(lut);
    // The text read here has no TITLE line, so the record has no title and none is written.
    EXPECT_EQ(text.find("TITLE"), std::string::npos);
    EXPECT_NE(text.find("\nLUT_1D_SIZE 3\n0 0.1 0.2\n0.5 0.6 0.7\n1 0.9 0.8\n"), std::string::npos) << text;
    expectSameRecord(readText(text), lut);
}

// A line break in the title or colour-space text would turn the rest of it into header lines.
TEST(CubeLutWrite, LineBreaksInTextsStayOnTheirLine)
{
    CubeLut lut = identityLattice(2);
    // The colour-space text hides a size keyword after its line break; the read-back record must
    // still hold eight 3D entries, so that keyword never became a header line.
    lut.setColourSpace("ACES\nLUT_1D_SIZE 2");
    CubeLut titled("two\r\nlines");
    titled.setSize(2);
    titled.resetToIdentity();
    for (const CubeLut* source : {&lut, &titled}) {
        const CubeLut back = readText(writtenText(*source));
        EXPECT_EQ(back.getStatus(), CubeStatus::Success);
        EXPECT_EQ(back.getEntryCount(), 8u);
    }
}

TEST(CubeLutWrite, RecordWithoutValidContentLeavesAnEmptyFile)
{
    const CubeLut constructed;
    const CubeLut broken = readText("LUT_3D_SIZE 2\n0 0 0\n");
    ASSERT_EQ(broken.getStatus(), CubeStatus::BadTableLine);
    for (const CubeLut* lut : {&constructed, &broken}) {
        // The file starts with other content, so an empty result shows that the write truncated it
        // rather than leaving it alone.
        const TempFile file("empty.cube", "old content");
        // The write returns the record's own status, NotLoaded or BadTableLine here, instead of
        // Success.
        EXPECT_EQ(lut->write(file.path()), lut->getStatus());
        EXPECT_TRUE(std::filesystem::exists(file.path()));
        EXPECT_EQ(file.contents(), "");
    }
}

TEST(CubeLutWrite, UncreatableFileThrows)
{
    const CubeLut lut = identityLattice(2);
    try {
        lut.write(std::string("/no/such/folder/look.cube"));
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Error when creating file");
    }
}

TEST(CubeLutWrite, FailingStreamReportsWriteFailure)
{
    const CubeLut lut = identityLattice(33);
    // Where /dev/full exists, opening it succeeds but writing to it fails for lack of space, so
    // only the write itself can report the failure.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(lut.write(std::string("/dev/full")), CubeStatus::WriteFailed);
    }
    std::ostringstream closed;
    // A stream already in a bad state must make the write report WriteFailed.
    closed.setstate(std::ios::badbit);
    EXPECT_EQ(lut.write(closed), CubeStatus::WriteFailed);
}

// A comma-decimal global locale must change neither the text written nor the values read.
TEST(CubeLutWrite, ProcessLocaleDoesNotChangeNumbers)
{
    CubeLut lut = identityLattice(3);
    lut.setEntry(4, {0.125f, 12345.5f, -1.5e-3f});
    // Text written before the comma-decimal locale is installed, taken as the expected output.
    const std::string classic = writtenText(lut);

    // The global locale applies to streams created after it is set, such as the file stream that
    // this write opens.
    const GlobalLocaleGuard guard(std::locale(std::locale::classic(), new CommaDecimal));
    const TempFile file("locale.cube");
    ASSERT_EQ(lut.write(file.path()), CubeStatus::Success);
    EXPECT_EQ(file.contents(), classic);
    CubeLut back;
    back.read(file.path());
    expectSameRecord(back, lut);
}
