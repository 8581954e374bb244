#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace Vexa {

// One RGB triple of a table, red first as in the file.
struct CubeRgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    friend bool operator==(const CubeRgb&, const CubeRgb&) = default;
};

// Result codes kept in CubeLut::getStatus(). Callers compare against these numbers, and
// they appear in logs, so their values never change.
namespace CubeStatus {
inline constexpr std::int32_t Success = 0;
inline constexpr std::int32_t NotLoaded = 1;          // constructed, neither read nor reset
inline constexpr std::int32_t HeaderReadFailed = 10;  // a header line or value could not be read
inline constexpr std::int32_t WriteFailed = 11;       // the output stream failed
inline constexpr std::int32_t HeaderEnded = 12;       // the file ended where a header line was due
inline constexpr std::int32_t NoLineEnd = 13;         // no line end near the start of the file
inline constexpr std::int32_t BadKeyword = 20;        // unknown, repeated or second size keyword
inline constexpr std::int32_t BadTitle = 21;          // TITLE without a double-quoted text
inline constexpr std::int32_t BadDomain = 22;         // DOMAIN_MIN not below DOMAIN_MAX
inline constexpr std::int32_t BadSize = 23;           // size keyword missing or out of range
inline constexpr std::int32_t BadTableLine = 24;      // fewer than three numbers, or too few lines
} // namespace CubeStatus

inline constexpr std::int32_t kMinLutSize = 2;
inline constexpr std::int32_t kMaxLut1DSize = 65536;
inline constexpr std::int32_t kMaxLut3DSize = 256;
// A file with no line end in its first kLineEndSearchLength characters is not a table.
inline constexpr std::size_t kLineEndSearchLength = 252;

// A 1D table or a 3D lattice in the text .cube format, with the format's header data.
// Not synchronised: each owner serialises its own access.
class CubeLut {
public:
    explicit CubeLut(std::string title = {});

    // Replaces the whole record with the file's content. Throws std::invalid_argument
    // "File does not exist" when the file cannot be opened; every format problem is reported
    // through getStatus() only, and the record keeps what was read before the problem.
    // Wide paths are converted to UTF-8, narrow paths are taken as they are.
    void read(const std::wstring& path);
    void read(const std::string& path);
    void read(std::istream& in);

    // Writes the record and returns the resulting status (0 on success). A record whose
    // status is not 0 leaves the file empty and returns that status. Throws
    // std::invalid_argument "Error when creating file" when the file cannot be created.
    int write(const std::wstring& path) const;
    int write(const std::string& path) const;
    int write(std::ostream& out) const;

    // Rebuilds the table of the current dimension and size as the identity.
    void resetToIdentity();
    // Index in file order: red fastest, blue slowest. Throws std::out_of_range past the table.
    void setEntry(std::size_t index, CubeRgb rgb);

    void setColourSpace(std::string text) { m_colourSpace = std::move(text); }
    void setSize(std::int32_t size) { m_size = size; }
    void setStatus(std::int32_t status) { m_status = status; }

    std::int32_t getStatus() const { return m_status; }
    const std::string& getTitle() const { return m_title; }
    std::int32_t getDimension() const { return m_dimension; }
    std::int32_t getSize() const { return m_size; }
    const CubeRgb& getDomainMin() const { return m_domainMin; }
    const CubeRgb& getDomainMax() const { return m_domainMax; }
    const std::string& getColourSpace() const { return m_colourSpace; }

    // Entries the record actually holds: N for a loaded 1D table, N³ for a 3D lattice, and
    // fewer (usually 0) when a read stopped before the table was built.
    std::size_t getEntryCount() const;

    const std::vector<CubeRgb>& getTable1D() const { return m_table1D; }
    // The 3D entries in file order (index r + N·g + N²·b).
    const std::vector<CubeRgb>& getTable3D() const { return m_table3D; }
    const CubeRgb& getEntry3D(std::int32_t r, std::int32_t g, std::int32_t b) const;

    // Copies the 1D entries as consecutive red, green, blue floats. Never reads past the entries held nor writes past `out`; returns the number
    // of entries copied, which is what the receiver may use.
    std::size_t copy1DTo(std::span<float> out) const;

private:
    friend class CubeLutReader;

    void clearForRead();

    std::int32_t m_status = CubeStatus::NotLoaded;
    std::string m_title;
    std::int32_t m_dimension = 3;
    std::int32_t m_size = 0;
    CubeRgb m_domainMin{0.0f, 0.0f, 0.0f};
    CubeRgb m_domainMax{1.0f, 1.0f, 1.0f};
    std::vector<CubeRgb> m_table1D;
    std::vector<CubeRgb> m_table3D;
    std::string m_colourSpace;
};

} // namespace Vexa
