/*
 * Creates a temporary folder named from the given name and the process id. Any folder left under
 * that name is emptied first. The destructor removes the folder with everything in it, and
 * operator/ joins a file name as a string path.
 */
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

// A fresh folder per test, removed afterwards.
class ScratchFolder {
public:
  explicit ScratchFolder(const std::string& name)
      : m_path(std::filesystem::temp_directory_path() /
               ("ondrelle-render-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ignored);
  }
  std::string operator/(const std::string& file) const { return (m_path / file).string(); }
  const std::filesystem::path& path() const { return m_path; }

private:
  std::filesystem::path m_path;
};
