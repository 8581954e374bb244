#pragma once

#include "Log/UserFolder.h"
#include "Log/UserLog.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace Vexa::Testing {

// The names of this process's threads, as the system reports them.
inline std::vector<std::string> threadNamesOf()
{
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name = readWholeFile(task.path() / "comm");
        while (!name.empty() && name.back() == '\n')
            name.pop_back();
        names.push_back(name);
    }
    return names;
}

// Threads that end after handing over their result are given a moment to be gone.
inline std::vector<std::string> threadNamesOnceSettled(std::size_t expectedCount)
{
    for (int attempt = 0; attempt < 200 && threadNamesOf().size() != expectedCount; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return threadNamesOf();
}

// A user folder with an open user log in a scratch folder, and an environment where no dialog
// can reach a real desktop: no display, no script, our own runtime and home folders.
class DialogTest : public ::testing::Test {
protected:
    DialogTest()
        : m_display("DISPLAY", std::nullopt),
          m_script("ONDRELLE_DIALOG_SCRIPT", std::nullopt),
          m_runtime("XDG_RUNTIME_DIR", m_scratch.str()),
          m_home("HOME", (m_scratch.path() / "home").string())
    {
        std::filesystem::create_directories(m_scratch.path() / "home");
        const std::string dataHome = m_scratch.str();
        m_userFolder = prepareUserFolder("Ondrelle", 1, 5, [dataHome](std::string_view name) {
            return name == "XDG_DATA_HOME" ? std::optional<std::string>(dataHome) : std::nullopt;
        });
        UserLogIdentity identity;
        identity.hostName = "DialogTests";
        m_log.open(m_userFolder, identity);
    }

    std::string userLog() const { return readWholeFile(m_log.currentLogPath()); }

    // Writes `text` to a file in the scratch folder and returns its path.
    std::string scratchFile(const std::string& name, const std::string& text) const
    {
        const auto path = m_scratch.path() / name;
        writeWholeFile(path, text);
        return path.string();
    }

    // Puts an executable script `name` first on PATH.
    void fakeProgram(const std::string& name, const std::string& body)
    {
        const auto bin = m_scratch.path() / "bin";
        std::filesystem::create_directories(bin);
        writeWholeFile(bin / name, "#!/bin/sh\n" + body);
        std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
        if (!m_path)
            m_path.emplace("PATH", bin.string() + ":/usr/bin:/bin");
    }

    ScratchFolder m_scratch;
    EnvironmentOverride m_display;
    EnvironmentOverride m_script;
    EnvironmentOverride m_runtime;
    EnvironmentOverride m_home;
    std::optional<EnvironmentOverride> m_path;
    std::string m_userFolder;
    UserLog m_log;
};

} // namespace Vexa::Testing
