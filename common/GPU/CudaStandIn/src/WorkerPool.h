// The threads that run the blocks of a launch.
#pragma once

namespace ondrelle_standin {

// Threads that run blocks, the caller's included: ONDRELLE_STANDIN_WORKERS if set to a positive
// number, else the hardware's thread count.
unsigned workerCount();

// Runs task(context, i) for every i in [0, count), spread over the workers and the calling
// thread, and returns once all have run. Tasks must not throw. Several threads may call it at
// once; their tasks share the workers.
void parallelFor(unsigned count, void (*task)(void* context, unsigned index) noexcept, void* context);

// Stops the worker threads (the next launch starts them again).
void releaseWorkers();

} // namespace ondrelle_standin
