/*
 * Keeps one process-wide table of failed devices and one release callback behind a single mutex.
 * Render threads can therefore mark, query and clear failures and trigger a release at the same
 * time.
 */
#include "GPU/Errors/DeviceRecords.h"

#include <map>
#include <mutex>

namespace Vexa::DeviceRecords {

namespace {

struct State {
    std::mutex mutex;
    std::map<int, Failure> failures;
    Releaser releaser;
};

State& state()
{
    static State* instance = new State; // render threads may still ask during exit
    return *instance;
}

} // namespace

void markFailed(int device, std::int32_t code, std::string technicalMessage)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // A second failure on the same device overwrites the first record, so failure() reports the
    // latest one.
    s.failures[device] = Failure{code, std::move(technicalMessage)};
}

std::optional<Failure> failure(int device)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    const auto it = s.failures.find(device);
    if (it == s.failures.end())
        return std::nullopt;
    return it->second;
}

void clearFailures()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.failures.clear();
}

void setReleaser(Releaser releaser)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.releaser = std::move(releaser);
}

void release(int device)
{
    Releaser releaser;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // The releaser is copied out and called only after the lock is dropped. It can therefore
        // call setReleaser or markFailed itself without deadlocking on this mutex.
        releaser = s.releaser;
    }
    if (releaser)
        releaser(device);
}

} // namespace Vexa::DeviceRecords
