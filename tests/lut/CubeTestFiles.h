/*
 * Shared helpers for the cube LUT tests: a printer so that failures show colours as (r, g, b),
 * builders of table text and of records read from that text, a temporary file that removes itself,
 * and a field-by-field comparison of two records.
 */
#pragma once

#include "Lut/CubeLut.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace Vexa {
// Declared in the colour type's namespace so that GoogleTest finds it by argument-dependent lookup
// when printing a failed comparison.
inline void PrintTo(const CubeRgb& rgb, std::ostream* os)
{
    *os << '(' << rgb.r << ", " << rgb.g << ", " << rgb.b << ')';
}
} // namespace Vexa

namespace Vexa::CubeTest {

// Every line, the last included, is followed by lineEnd; an empty list gives an empty string.
inline std::string joinLines(const std::vector<std::string>& lines, std::string_view lineEnd = "\n")
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += lineEnd;
    }
    return text;
}

// The record keeps whatever status the read produced; callers check it themselves.
inline CubeLut readText(const std::string& text)
{
    std::istringstream in(text);
    CubeLut lut;
    lut.read(in);
    return lut;
}

// A file in the test's temporary folder, removed when it goes out of scope.
class TempFile {
public:
    explicit TempFile(std::string_view name)
    {
        static std::atomic<int> counter{0};
        // The process id and a shared counter make each path unique across parallel test processes
        // and repeated names; the constructor creates no file.
        m_path = std::filesystem::path(::testing::TempDir()) /
                 ("lut_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + std::string(name));
    }
    TempFile(std::string_view name, const std::string& bytes) : TempFile(name)
    {
        std::ofstream(m_path, std::ios::binary) << bytes;
    }
    ~TempFile()
    {
        std::error_code ignored;
        // Removing through an error code keeps the destructor from throwing when the file was
        // never created.
        std::filesystem::remove(m_path, ignored);
    }
    // Copying is refused so that two objects never remove the same file.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::string path() const { return m_path.string(); }
    std::string contents() const
    {
        std::ifstream in(m_path, std::ios::binary);
        // A missing file reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_path;
};

// Everything read from a file, for comparing two reads.
inline void expectSameRecord(const CubeLut& a, const CubeLut& b)
{
    EXPECT_EQ(a.getStatus(), b.getStatus());
    EXPECT_EQ(a.getTitle(), b.getTitle());
    EXPECT_EQ(a.getDimension(), b.getDimension());
    EXPECT_EQ(a.getSize(), b.getSize());
    EXPECT_EQ(a.getDomainMin(), b.getDomainMin());
    EXPECT_EQ(a.getDomainMax(), b.getDomainMax());
    EXPECT_EQ(a.getTable1D(), b.getTable1D());
    EXPECT_EQ(a.getTable3D(), b.getTable3D());
}

} // namespace Vexa::CubeTest
