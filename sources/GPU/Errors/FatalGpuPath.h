#pragma once
// What happens when a device's GPU resources cannot be built: the user is told once, the device
// is marked failed and torn down, and from then on renders on it pass the source through with
// one log line each. The host keeps running; the plug-in just stops using that device.

#include <exception>

namespace Vexa {

class CudaMemoryException;

// Resource building of a render ("Ondrelle").
void runFatalBufferPath(const CudaMemoryException& failure, int device);
// Any other exception on the same path: logged as "Unexpected error: ", no dialog.
void runUnexpectedBufferFailure(const std::exception& failure, int device);

// For a render on a device that failed before: logs the one line and returns true, so the
// caller passes the source through; false for a healthy device.
bool reportFailedDevice(int device);

} // namespace Vexa
