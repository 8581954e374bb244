/*
 * Test helpers that tie process-wide resources to object lifetime: a uniquely named temp folder
 * deleted on destruction, an environment variable set or unset and restored on destruction, and
 * whole-file binary read and write. Copying is deleted on both classes so that one resource is
 * never released twice.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

namespace Vexa::Testing {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // `mkdtemp` overwrites the trailing `XXXXXX` in place, so the pattern must be a writable
        // buffer; `data()` of a non-const string gives one.
        std::string pattern = (std::filesystem::temp_directory_path() / "ondrelle-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a scratch folder");
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// Sets (or clears, with nullopt) an environment variable for the life of the object.
class EnvironmentOverride {
public:
    EnvironmentOverride(std::string name, const std::optional<std::string>& value) : m_name(std::move(name))
    {
        if (const char* old = std::getenv(m_name.c_str()))
            m_previous = old;
        // Overrides of the same name must end in reverse order, since each restores exactly what
        // it saw at construction.
        apply(value);
    }
    ~EnvironmentOverride() { apply(m_previous); }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    void apply(const std::optional<std::string>& value)
    {
        // The overwrite flag of 1 replaces any value already present.
        if (value)
            ::setenv(m_name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

    std::string m_name;
    std::optional<std::string> m_previous;
};

inline std::string readWholeFile(const std::filesystem::path& path)
{
    // Binary mode keeps bytes unchanged; if the file cannot be opened the stream is failed and an
    // empty string is returned.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeWholeFile(const std::filesystem::path& path, const std::string& text)
{
    // Creates or truncates the file; a failure to open is not reported.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace Vexa::Testing
