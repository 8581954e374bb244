#include "CubeTestFiles.h"

#include <random>
#include <set>

using namespace Vexa;
using namespace Vexa::CubeTest;

namespace {

const std::set<std::int32_t> kReadStatuses = {
    CubeStatus::Success,     CubeStatus::HeaderReadFailed, CubeStatus::HeaderEnded,
    CubeStatus::NoLineEnd,   CubeStatus::BadKeyword,       CubeStatus::BadTitle,
    CubeStatus::BadDomain,   CubeStatus::BadSize,          CubeStatus::BadTableLine,
};

std::string validFile()
{
    std::vector<std::string> lines = {"# damage me", "TITLE \"Damaged look\"", "DOMAIN_MIN 0 0 0",
                                      "DOMAIN_MAX 1 1 1", "", "LUT_3D_SIZE 3"};
    for (int i = 0; i < 27; ++i)
        lines.push_back(std::to_string(i / 26.0) + " -1.5e-3 " + std::to_string(i));
    return joinLines(lines, "\r\n");
}

// Whatever was read must be consistent with the status the reader reports.
void expectConsistent(const CubeLut& lut, std::size_t offset)
{
    ASSERT_TRUE(kReadStatuses.contains(lut.getStatus())) << "status " << lut.getStatus() << " at " << offset;
    const std::size_t n = static_cast<std::size_t>(std::max(lut.getSize(), 0));
    if (lut.getStatus() == CubeStatus::Success) {
        ASSERT_EQ(lut.getEntryCount(), lut.getDimension() == 1 ? n : n * n * n) << "at " << offset;
    }
    ASSERT_TRUE(lut.getTable1D().empty() || lut.getTable3D().empty()) << "at " << offset;
}

} // namespace

// A valid file damaged in a sliding window by seeded random bytes, including the bytes the
// format cares about: the reader may refuse the result, but never crash, hang or read past
// what it allocated (the sanitizer build watches the latter).
TEST(CubeLutDamage, SlidingWindowOfRandomBytesNeverBreaksTheReader)
{
    const std::string original = validFile();
    const std::string interesting = "\r\n\"#+-.:0123456789eE \t\0\xff";
    // Damage can turn the first line end into a lone CR, which is reported on stderr.
    testing::internal::CaptureStderr();
    std::mt19937 random(20261212u);
    constexpr std::size_t kWindow = 4;
    constexpr int kTriesPerWindow = 6;
    for (std::size_t offset = 0; offset + kWindow <= original.size(); ++offset) {
        for (int attempt = 0; attempt < kTriesPerWindow; ++attempt) {
            std::string damaged = original;
            for (std::size_t i = offset; i < offset + kWindow; ++i) {
                const auto choice = random();
                damaged[i] = (choice & 1) ? interesting[(choice >> 1) % interesting.size()]
                                          : static_cast<char>(choice >> 8);
            }
            expectConsistent(readText(damaged), offset);
            // Cutting the file inside the window as well covers every early end.
            expectConsistent(readText(damaged.substr(0, offset + random() % kWindow)), offset);
        }
    }
    testing::internal::GetCapturedStderr();
}
