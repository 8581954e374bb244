// Runs one block of a barrier kernel: each thread is a fiber on the calling worker, and
// __syncthreads switches back to the block's scheduler until every thread has arrived.
#pragma once

#include <cuda_standin/launcher.h>

namespace ondrelle_standin {

// Stops early when a thread of the block reports a fault.
void runBarrierBlock(BlockBody body, const void* arguments);

} // namespace ondrelle_standin
