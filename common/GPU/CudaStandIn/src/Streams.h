// Streams and events. Every call completes before it returns, so a stream is only a name for
// its device and an event is always complete once recorded.
#pragma once

#include <cuda_runtime_api.h>

namespace ondrelle_standin {

bool isValidStream(cudaStream_t stream);
void releaseAllStreams();

} // namespace ondrelle_standin
