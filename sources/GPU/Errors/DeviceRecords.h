#pragma once
// Per-device state shared by every render of the process: whether a device has failed for good,
// and how its GPU resources are released.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Vexa::DeviceRecords {

struct Failure {
    std::int32_t code = 0;
    std::string technicalMessage;
};

// Marks the device failed; it stays failed until the process ends (or clearFailures).
void markFailed(int device, std::int32_t code, std::string technicalMessage);
std::optional<Failure> failure(int device);
void clearFailures();

// Gives up the device's GPU resources. The GPU pipeline installs the releaser when it owns
// resources; without one nothing is held, so there is nothing to release.
using Releaser = std::function<void(int device)>;
void setReleaser(Releaser releaser);
void release(int device);

} // namespace Vexa::DeviceRecords
