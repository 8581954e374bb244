/*
 * Checks the cube LUT reader through its status codes. A valid 2x2x2 file is read as is, then
 * edited one line at a time to hit each failure status or an accepted variation. Further tests
 * cover titles, domains, 1D tables, size limits, line ends, narrow and wide file paths, re-reading
 * into one object and failing streams. readText, joinLines, TempFile and expectSameRecord come
 * from the shared test header.
 */
#include "CubeTestFiles.h"

#include <functional>

using namespace Vexa;
using namespace Vexa::CubeTest;

namespace {

// A valid 2x2x2 lattice whose entries encode their own file index i as (i, i + 10, i + 20),
// so a misplaced entry shows which one it was.
std::vector<std::string> validLines()
{
    std::vector<std::string> lines = {
        "# made by hand",
        "TITLE \"Base look\"",
        "DOMAIN_MIN 0 0 0",
        "DOMAIN_MAX 1 1 1",
        "",
        "LUT_3D_SIZE 2",
    };
    for (int i = 0; i < 8; ++i)
        lines.push_back(std::to_string(i) + " " + std::to_string(i + 10) + " " + std::to_string(i + 20));
    return lines;
}

// These are indices into validLines; each edit works on a fresh copy, so they stay correct for a
// single edit.
constexpr std::size_t kSizeLine = 5;
constexpr std::size_t kFirstEntry = 6;
constexpr std::size_t kLastEntry = 13;

using Edit = std::function<void(std::vector<std::string>&)>;

// The edit captures index and text by value, so it can run after its arguments are gone.
Edit replaceLine(std::size_t index, std::string text)
{
    return [=](std::vector<std::string>& lines) { lines[index] = text; };
}

Edit insertBefore(std::size_t index, std::string text)
{
    // Inserting shifts later lines down, so the new line lands just before the one previously at
    // index.
    return [=](std::vector<std::string>& lines) { lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), text); };
}

// Both bounds are inclusive, so eraseLines(2, 3) removes both domain lines.
Edit eraseLines(std::size_t first, std::size_t last)
{
    return [=](std::vector<std::string>& lines) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.begin() + static_cast<std::ptrdiff_t>(last + 1));
    };
}

// Holds a label for failure output, the edit to apply, and the status expected from reading the
// edited file.
struct EditCase {
    const char* what;
    Edit edit;
    std::int32_t status;
};

} // namespace

TEST(CubeLutRead, ValidLatticeIsStoredRedFastest)
{
    const CubeLut lut = readText(joinLines(validLines()));
    ASSERT_EQ(lut.getStatus(), CubeStatus::Success);
    EXPECT_EQ(lut.getTitle(), "Base look");
    EXPECT_EQ(lut.getDimension(), 3);
    EXPECT_EQ(lut.getSize(), 2);
    EXPECT_EQ(lut.getEntryCount(), 8u);
    EXPECT_TRUE(lut.getTable1D().empty());
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r) {
                // Red varies fastest in the file, so file index is r + 2g + 4b; for example (1, 0,
                // 1) is entry 5 and must hold (5, 15, 25).
                const auto i = static_cast<float>(r + 2 * g + 4 * b);
                EXPECT_EQ(lut.getEntry3D(r, g, b), (CubeRgb{i, i + 10, i + 20})) << r << g << b;
            }
}

// One edit of the valid file at a time, with the exact status it must give.
TEST(CubeLutRead, EachBrokenLineGivesItsStatus)
{
    const std::string longLine(251, 'x');  // with its "#", 252 characters before the line end
    // Keywords are matched case-sensitively, each at most once, and the two size keywords exclude
    // each other. 3D sizes must be 2 to 256 and 1D sizes at most 65536, and 4294967298 is 2^32 +
    // 2, which a 32-bit truncation would turn into a valid 2. A domain with an empty or inverted
    // axis gives BadDomain, but a missing or unreadable number gives HeaderReadFailed. A blank
    // line is an unknown keyword in the header but a bad entry in the table.
    const std::vector<EditCase> cases = {
        {"unknown keyword", insertBefore(kSizeLine, "LUT_3D_INPUT_RANGE 0 1"), CubeStatus::BadKeyword},
        {"lower-case keyword", replaceLine(kSizeLine, "lut_3d_size 2"), CubeStatus::BadKeyword},
        {"TITLE twice", insertBefore(kSizeLine, "TITLE \"again\""), CubeStatus::BadKeyword},
        {"DOMAIN_MAX twice", insertBefore(kSizeLine, "DOMAIN_MAX 1 1 1"), CubeStatus::BadKeyword},
        {"both size keywords", insertBefore(kSizeLine, "LUT_1D_SIZE 2"), CubeStatus::BadKeyword},
        {"same size keyword twice", insertBefore(kSizeLine, "LUT_3D_SIZE 2"), CubeStatus::BadKeyword},
        {"header line of blanks", insertBefore(kSizeLine, "   "), CubeStatus::BadKeyword},
        {"lone + starts no table", replaceLine(kFirstEntry, "+ 0 0"), CubeStatus::BadKeyword},
        {"unquoted title", replaceLine(1, "TITLE Base look"), CubeStatus::BadTitle},
        {"title without text", replaceLine(1, "TITLE"), CubeStatus::BadTitle},
        {"empty domain on green", replaceLine(3, "DOMAIN_MAX 1 0 1"), CubeStatus::BadDomain},
        {"inverted domain on blue", replaceLine(2, "DOMAIN_MIN 0 0 2"), CubeStatus::BadDomain},
        {"no size keyword", eraseLines(kSizeLine, kSizeLine), CubeStatus::BadSize},
        {"3D size 257", replaceLine(kSizeLine, "LUT_3D_SIZE 257"), CubeStatus::BadSize},
        {"3D size 1", replaceLine(kSizeLine, "LUT_3D_SIZE 1"), CubeStatus::BadSize},
        {"negative size", replaceLine(kSizeLine, "LUT_3D_SIZE -2"), CubeStatus::BadSize},
        {"1D size 65537", replaceLine(kSizeLine, "LUT_1D_SIZE 65537"), CubeStatus::BadSize},
        {"size that is a word", replaceLine(kSizeLine, "LUT_3D_SIZE two"), CubeStatus::BadSize},
        {"size without value", replaceLine(kSizeLine, "LUT_3D_SIZE"), CubeStatus::BadSize},
        {"size beyond 32 bits", replaceLine(kSizeLine, "LUT_3D_SIZE 4294967298"), CubeStatus::BadSize},
        {"domain with two numbers", replaceLine(2, "DOMAIN_MIN 0 0"), CubeStatus::HeaderReadFailed},
        {"domain with a word", replaceLine(3, "DOMAIN_MAX 1 one 1"), CubeStatus::HeaderReadFailed},
        {"domain with a comma decimal", replaceLine(3, "DOMAIN_MAX 1,0 1 1"), CubeStatus::HeaderReadFailed},
        {"header without table", eraseLines(kFirstEntry, kLastEntry), CubeStatus::HeaderEnded},
        {"first line without line end", replaceLine(0, "#" + longLine), CubeStatus::NoLineEnd},
        {"table line of two numbers", replaceLine(kFirstEntry + 3, "3 13"), CubeStatus::BadTableLine},
        {"table line starting with a word", replaceLine(kFirstEntry + 3, "x 13 23"), CubeStatus::BadTableLine},
        {"table line of blanks", replaceLine(kFirstEntry + 3, "  "), CubeStatus::BadTableLine},
        {"table line with nan", replaceLine(kFirstEntry + 3, "nan 13 23"), CubeStatus::BadTableLine},
        {"table line with inf", replaceLine(kFirstEntry + 3, "3 inf 23"), CubeStatus::BadTableLine},
        {"number beyond float", replaceLine(kFirstEntry + 3, "3 1e39 23"), CubeStatus::BadTableLine},
        {"last entry missing", eraseLines(kLastEntry, kLastEntry), CubeStatus::BadTableLine},
        {"comma as decimal mark", replaceLine(kFirstEntry + 3, "0,5 13 23"), CubeStatus::BadTableLine},
    };
    // Every case starts from a fresh copy of the valid lines, so edits never accumulate.
    for (const EditCase& c : cases) {
        std::vector<std::string> lines = validLines();
        c.edit(lines);
        EXPECT_EQ(readText(joinLines(lines)).getStatus(), c.status) << c.what;
    }
}

TEST(CubeLutRead, AcceptedVariationsOfTheValidFile)
{
    // The accepted variations are extra text after three numbers, tabs, comments and blank lines
    // between entries, no title or domain, a 251-character first line, text after the last needed
    // entry, and the same eight lines read as a 1D table of size 8. The insertion case puts two
    // line ends into one element, adding both a comment and an empty line.
    const std::vector<EditCase> cases = {
        {"words after three numbers", replaceLine(kFirstEntry + 3, "3 13 23 note"), CubeStatus::Success},
        {"more than three numbers", replaceLine(kFirstEntry + 3, "3 13 23 42"), CubeStatus::Success},
        {"tabs between values", replaceLine(kFirstEntry + 3, "3\t13\t 23"), CubeStatus::Success},
        {"comments and blank lines in the table", insertBefore(kFirstEntry + 3, "# note\n\n"), CubeStatus::Success},
        {"no title", eraseLines(1, 1), CubeStatus::Success},
        {"no domain", eraseLines(2, 3), CubeStatus::Success},
        {"first line of 251 characters", replaceLine(0, "#" + std::string(250, 'x')), CubeStatus::Success},
        {"lines after the last entry", insertBefore(kLastEntry + 1, "not a table line"), CubeStatus::Success},
        {"the same lines as a 1D table", replaceLine(kSizeLine, "LUT_1D_SIZE 8"), CubeStatus::Success},
        {"explicit plus sign", replaceLine(kFirstEntry + 3, "+3 +13 +23"), CubeStatus::Success},
    };
    for (const EditCase& c : cases) {
        std::vector<std::string> lines = validLines();
        c.edit(lines);
        EXPECT_EQ(readText(joinLines(lines)).getStatus(), c.status) << c.what;
    }
}

TEST(CubeLutRead, NumberStartingATableLineEndsTheHeader)
{
    // A minus sign, a leading dot and an exponent each mark the line as a table line, so the
    // header ends there and the first entry's red holds the parsed value.
    for (const char* first : {"-0.01 10 20", ".5 10 20", "0.5e0 10 20"}) {
        std::vector<std::string> lines = validLines();
        lines[kFirstEntry] = first;
        const CubeLut lut = readText(joinLines(lines));
        ASSERT_EQ(lut.getStatus(), CubeStatus::Success) << first;
        // Only the first case is negative; the other two both read as 0.5.
        const float expected = std::string_view(first).starts_with("-") ? -0.01f : 0.5f;
        EXPECT_EQ(lut.getEntry3D(0, 0, 0).r, expected) << first;
    }
}

TEST(CubeLutRead, TitleIsReadWholeUpToItsClosingQuote)
{
    // Padding inside the quotes is kept, words after the closing quote are ignored, a missing
    // closing quote takes the rest of the line, and empty quotes give an empty title.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"TITLE \"Ondrelle look LUT\" trailing words", "Ondrelle look LUT"},
        {"TITLE   \"  padded  \"", "  padded  "},
        {"TITLE \"no closing quote", "no closing quote"},
        {"TITLE \"\"", ""},
    };
    for (const auto& [line, title] : cases) {
        std::vector<std::string> lines = validLines();
        lines[1] = line;
        const CubeLut lut = readText(joinLines(lines));
        EXPECT_EQ(lut.getStatus(), CubeStatus::Success) << line;
        EXPECT_EQ(lut.getTitle(), title) << line;
    }
}

TEST(CubeLutRead, DomainAndOneDimensionalTable)
{
    // The domain bounds differ per channel, with 1e1 reading as 10, and the size keyword names a
    // 1D table of three entries.
    const CubeLut lut = readText(joinLines({
        "DOMAIN_MIN -0.5 0 0.25",
        "DOMAIN_MAX 2 1 1e1",
        "LUT_1D_SIZE 3",
        "0 0.5 1",
        "0.25 0.75 1e-40",
        "1 1 1",
    }));
    ASSERT_EQ(lut.getStatus(), CubeStatus::Success);
    EXPECT_EQ(lut.getDimension(), 1);
    EXPECT_EQ(lut.getDomainMin(), (CubeRgb{-0.5f, 0.0f, 0.25f}));
    EXPECT_EQ(lut.getDomainMax(), (CubeRgb{2.0f, 1.0f, 10.0f}));
    ASSERT_EQ(lut.getEntryCount(), 3u);
    EXPECT_TRUE(lut.getTable3D().empty());
    EXPECT_EQ(lut.getTable1D()[1].g, 0.75f);
    // A value below the float range is kept as the nearest float rather than refused.
    EXPECT_GT(lut.getTable1D()[1].b, 0.0f);
    // 1e-40 lies below the smallest normal float, so it is stored as a tiny nonzero value.
    EXPECT_LT(lut.getTable1D()[1].b, 1e-37f);
}

TEST(CubeLutRead, SizeLimitsAreAcceptedAtTheirEnds)
{
    // The largest lattice is accepted and allocated: with a single table line the read
    // stops on the missing entries, not on the size.
    const CubeLut lattice = readText("LUT_3D_SIZE 256\n0 0 0\n");
    // 256 cubed is 16777216 entries, which are counted before the table is read.
    EXPECT_EQ(lattice.getStatus(), CubeStatus::BadTableLine);
    EXPECT_EQ(lattice.getEntryCount(), 256u * 256u * 256u);

    std::string text = "LUT_1D_SIZE 65536\n";
    // Exactly 65536 lines fill the largest 1D table, so the read succeeds.
    for (int i = 0; i < 65536; ++i)
        text += "0 0 0\n";
    const CubeLut table = readText(text);
    EXPECT_EQ(table.getStatus(), CubeStatus::Success);
    EXPECT_EQ(table.getEntryCount(), 65536u);
}

TEST(CubeLutRead, EmptyStreamEndsWhereTheHeaderWasDue)
{
    // An empty stream and a short comment without a line end both stop where a header line was
    // due, rather than with NoLineEnd.
    EXPECT_EQ(readText("").getStatus(), CubeStatus::HeaderEnded);
    EXPECT_EQ(readText("# only a comment").getStatus(), CubeStatus::HeaderEnded);
}

// Linux streams do no line-end translation: the reader must drop the CR of CR LF itself,
// or the blank lines of a Windows file read as a line of blanks (an unknown keyword).
TEST(CubeLutRead, CrLfAndLoneCrFilesReadLikeLfFiles)
{
    const std::vector<std::string> lines = validLines();
    const CubeLut lf = readText(joinLines(lines, "\n"));
    ASSERT_EQ(lf.getStatus(), CubeStatus::Success);

    testing::internal::CaptureStderr();
    const CubeLut crlf = readText(joinLines(lines, "\r\n"));
    // CR LF line ends must pass without any notice; only the lone CR below is reported.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectSameRecord(crlf, lf);

    testing::internal::CaptureStderr();
    const CubeLut cr = readText(joinLines(lines, "\r"));
    // A lone CR is accepted but reported on stderr with exactly this notice.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "INFO: This file uses non-compliant line separator \\r (0x0D)\n");
    expectSameRecord(cr, lf);
}

TEST(CubeLutRead, FilesOnDiskIncludingWidePaths)
{
    const std::string utf8Name = "caf\xc3\xa9 \xe6\x97\xa5.cube";
    // The temporary file is written with CR LF line ends under a name containing non-ASCII bytes
    // and is first read through the narrow path.
    const TempFile file(utf8Name, joinLines(validLines(), "\r\n"));
    CubeLut narrow;
    narrow.read(file.path());
    EXPECT_EQ(narrow.getStatus(), CubeStatus::Success);

    // The same name as a wide path, built from its code points (é and 日); the folder part
    // of the temporary path is ASCII.
    const std::string folder = file.path().substr(0, file.path().size() - utf8Name.size());
    std::wstring wide(folder.begin(), folder.end());
    wide += L"caf\u00e9 \u65e5.cube";
    CubeLut fromWide;
    fromWide.read(wide);
    // The wide-path read must give the same record as the narrow one.
    expectSameRecord(fromWide, narrow);
}

TEST(CubeLutRead, MissingFileOrFolderThrows)
{
    CubeLut lut;
    const std::string folder = ::testing::TempDir();
    // A folder is refused with the same exception and message as a missing file.
    for (const std::string& path : {folder + "/no such file.cube", folder}) {
        try {
            lut.read(path);
            ADD_FAILURE() << "no exception for " << path;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "File does not exist") << path;
        }
    }
    // The wide overload throws the same exception type for a missing file.
    EXPECT_THROW(lut.read(std::wstring(L"/no/such/\u65e5.cube")), std::invalid_argument);
}

// Reading replaces everything, including the size of an earlier table.
TEST(CubeLutRead, ReadReplacesTheWholeRecord)
{
    CubeLut lut;
    std::istringstream first(joinLines(validLines()));
    lut.read(first);
    ASSERT_EQ(lut.getStatus(), CubeStatus::Success);
    // The second text has a domain and an entry but no size keyword, so it ends with BadSize; the
    // title, size and entries of the first read must all be gone.
    std::istringstream second("DOMAIN_MIN 0 0 0\n0 0 0\n");
    lut.read(second);
    EXPECT_EQ(lut.getStatus(), CubeStatus::BadSize);
    EXPECT_EQ(lut.getTitle(), "");
    EXPECT_EQ(lut.getSize(), 0);
    EXPECT_EQ(lut.getEntryCount(), 0u);
}

namespace {

// Serves its text, then fails the way a broken device or network share would.
class FailingBuffer : public std::streambuf {
public:
    // The whole text is exposed as the get area at once, so reads succeed until it is used up.
    explicit FailingBuffer(std::string text) : m_text(std::move(text))
    {
        setg(m_text.data(), m_text.data(), m_text.data() + m_text.size());
    }

protected:
    // This is called only once the get area is exhausted. An istream catches a throw from its
    // buffer and sets badbit unless its exception mask asks for a rethrow, and the test expects
    // the reader to end with a status either way.
    int_type underflow() override { throw std::ios_base::failure("device gone"); }

private:
    std::string m_text;
};

} // namespace

TEST(CubeLutRead, FailingStreamEndsTheReadWithAStatus)
{
    std::istringstream failed(joinLines(validLines()));
    // A stream that is already bad before the first read fails on the header.
    failed.setstate(std::ios::badbit);
    CubeLut lut;
    lut.read(failed);
    EXPECT_EQ(lut.getStatus(), CubeStatus::HeaderReadFailed);

    const std::vector<std::string> lines = validLines();
    // Cutting after 3 lines leaves the header incomplete. Cutting after kFirstEntry + 2, that is 8
    // lines, leaves two of the eight entries, so the table fails.
    const std::vector<std::pair<std::size_t, std::int32_t>> cuts = {
        {3, CubeStatus::HeaderReadFailed},         // inside the header
        {kFirstEntry + 2, CubeStatus::BadTableLine}, // inside the table
    };
    for (const auto& [keptLines, status] : cuts) {
        // The first keptLines lines are joined and served before the buffer starts failing.
        FailingBuffer buffer(joinLines({lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(keptLines)}));
        std::istream in(&buffer);
        lut.read(in);
        EXPECT_EQ(lut.getStatus(), status) << keptLines;
    }
}
