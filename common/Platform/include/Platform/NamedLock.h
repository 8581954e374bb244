#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Vexa::Platform {

// A lock shared by every process of the user's session (and every object in this process)
// that uses the same name: an advisory lock on a file in $XDG_RUNTIME_DIR, or in the temp
// folder when the session has none. The lock goes with the open file, so a crashed holder
// never leaves it taken.
class NamedLock {
public:
    enum class Result {
        acquired,
        busy,        // somebody else holds it
        unavailable, // the lock file could not be opened, or belongs to another user
    };

    // `name` may contain anything (for example "Global\\Some_Mutex"); it is made file-safe.
    explicit NamedLock(std::string_view name, const std::optional<std::string>& folder = std::nullopt);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Returns at once.
    Result tryLock();
    // Keeps trying until the lock is free or `timeout` has passed.
    Result lockFor(std::chrono::milliseconds timeout);
    void unlock();

    bool isHeld() const { return m_descriptor >= 0; }
    const std::string& lockFilePath() const { return m_path; }

private:
    Result attempt();

    std::string m_path;
    int m_descriptor = -1;
};

// The folder lock files go into: $XDG_RUNTIME_DIR when it is an absolute path, else the
// system temp folder.
std::string lockFolder();

} // namespace Vexa::Platform
