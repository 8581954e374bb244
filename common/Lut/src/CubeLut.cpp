#include "Lut/CubeLut.h"

#include "CubeLutReader.h"
#include "WidePath.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Vexa {

CubeLut::CubeLut(std::string title) : m_title(std::move(title)) {}

void CubeLut::read(const std::wstring& path)
{
    read(wideToUtf8(path));
}

void CubeLut::read(const std::string& path)
{
    // A folder opens fine as a stream on Linux and then reads as empty; it is still not a file.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw std::invalid_argument("File does not exist");
    // Binary: line ends are recognised by the reader itself, identically on every platform.
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in.is_open())
        throw std::invalid_argument("File does not exist");
    read(in);
}

void CubeLut::read(std::istream& in)
{
    clearForRead();
    CubeLutReader(*this, in).run();
}

// Size and dimension go back to their constructed values too, so that a file without a
// size keyword cannot leave the size of an earlier file behind.
void CubeLut::clearForRead()
{
    m_status = CubeStatus::Success;
    m_title.clear();
    m_dimension = 3;
    m_size = 0;
    m_domainMin = CubeRgb{0.0f, 0.0f, 0.0f};
    m_domainMax = CubeRgb{1.0f, 1.0f, 1.0f};
    m_table1D.clear();
    m_table1D.shrink_to_fit();
    m_table3D.clear();
    m_table3D.shrink_to_fit();
}

// A size outside the format's limits would divide by zero (N = 1), build an empty "success"
// (N = 0) or ask for an unbounded allocation, so it is refused like a file with that size.
void CubeLut::resetToIdentity()
{
    m_table1D.clear();
    m_table3D.clear();
    const std::int32_t maxSize = m_dimension == 1 ? kMaxLut1DSize : kMaxLut3DSize;
    if (m_size < kMinLutSize || m_size > maxSize) {
        m_status = CubeStatus::BadSize;
        return;
    }
    const auto n = static_cast<std::size_t>(m_size);
    // A division per level, not a multiplied step, keeps the last level exactly 1.
    const auto last = static_cast<float>(n - 1);
    const auto level = [last](std::size_t i) { return static_cast<float>(i) / last; };
    if (m_dimension == 1) {
        m_table1D.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            m_table1D[i] = CubeRgb{level(i), level(i), level(i)};
    } else {
        m_table3D.resize(n * n * n);
        std::size_t index = 0;
        for (std::size_t b = 0; b < n; ++b)
            for (std::size_t g = 0; g < n; ++g)
                for (std::size_t r = 0; r < n; ++r)
                    m_table3D[index++] = CubeRgb{level(r), level(g), level(b)};
    }
    m_status = CubeStatus::Success;
}

void CubeLut::setEntry(std::size_t index, CubeRgb rgb)
{
    std::vector<CubeRgb>& table = m_dimension == 1 ? m_table1D : m_table3D;
    if (index >= table.size())
        throw std::out_of_range("CubeLut entry index out of range");
    table[index] = rgb;
}

std::size_t CubeLut::getEntryCount() const
{
    return m_dimension == 1 ? m_table1D.size() : m_table3D.size();
}

const CubeRgb& CubeLut::getEntry3D(std::int32_t r, std::int32_t g, std::int32_t b) const
{
    const auto n = static_cast<std::size_t>(std::max(m_size, 0));
    const auto index = static_cast<std::size_t>(r) + n * (static_cast<std::size_t>(g) + n * static_cast<std::size_t>(b));
    return m_table3D.at(index);
}

std::size_t CubeLut::copy1DTo(std::span<float> out) const
{
    const std::size_t count = std::min(m_table1D.size(), out.size() / 3);
    const CubeRgb* source = m_table1D.data();
    float* target = out.data();
    // One thread: the table is small, and a thread pool started inside a plug-in keeps running
    // after the host unloads the bundle, which takes the host down with it.
    for (std::size_t i = 0; i < count; ++i) {
        target[3 * i + 0] = source[i].r;
        target[3 * i + 1] = source[i].g;
        target[3 * i + 2] = source[i].b;
    }
    return count;
}

} // namespace Vexa
