/*
 * Wraps the host's multi-thread suite. Processor::multiThread runs multiThreadFunction on host
 * threads through threadEntry, which keeps the first exception so multiThread can rethrow it on
 * the calling thread once the run returns. The free functions query thread facts and fall back to
 * single-thread answers on failure, and Mutex owns a host mutex handle.
 */
#include "ofxs/MultiThread.h"

#include "ofxs/Exceptions.h"
#include "ofxs/Suites.h"

namespace OFX::MultiThread {

using Private::multiThreadSuite;

// Exceptions must not escape into the host's thread pool. Only the first one is kept, and it is
// guarded by errorMutex_ because several threads may fail at once.
void Processor::threadEntry(unsigned int threadIndex, unsigned int threadCount, void* self) {
    auto* processor = static_cast<Processor*>(self);
    try {
        processor->multiThreadFunction(threadIndex, threadCount);
    } catch (...) {
        std::lock_guard lock(processor->errorMutex_);
        if (!processor->firstError_) processor->firstError_ = std::current_exception();
    }
}

void Processor::multiThread(unsigned int threadCount) {
    // Zero asks for one thread per CPU; a count of one or less runs inline without going through
    // the suite.
    if (threadCount == 0) threadCount = getNumCPUs();
    // Cleared before each run so an error left over from an earlier run is not rethrown.
    firstError_ = nullptr;
    if (threadCount <= 1) {
        multiThreadFunction(0, 1);
        return;
    }
    checkStatus(multiThreadSuite().multiThread(&Processor::threadEntry, threadCount, this), "multiThread", "processor");
    if (firstError_) std::rethrow_exception(firstError_);
}

unsigned int getNumCPUs() {
    unsigned int n = 1;
    // A failed query or a zero count gives 1, so callers get a usable thread count.
    if (multiThreadSuite().multiThreadNumCPUs(&n) != kOfxStatOK || n == 0) return 1;
    return n;
}

unsigned int getThreadIndex() {
    unsigned int index = 0;
    // A failed query reports index 0.
    if (multiThreadSuite().multiThreadIndex(&index) != kOfxStatOK) return 0;
    return index;
}

bool isSpawnedThread() { return multiThreadSuite().multiThreadIsSpawnedThread() != 0; }

Mutex::Mutex(int lockCount) {
    checkStatus(multiThreadSuite().mutexCreate(&handle_, lockCount), "mutexCreate", "mutex");
}
// The destructor swallows errors.
Mutex::~Mutex() {
    try {
        multiThreadSuite().mutexDestroy(handle_);
    } catch (...) {
    }
}
void Mutex::lock() { checkStatus(multiThreadSuite().mutexLock(handle_), "mutexLock", "mutex"); }
void Mutex::unlock() { checkStatus(multiThreadSuite().mutexUnLock(handle_), "mutexUnLock", "mutex"); }
// Any status other than OK, busy or error, reads as not acquired.
bool Mutex::tryLock() { return multiThreadSuite().mutexTryLock(handle_) == kOfxStatOK; }

}  // namespace OFX::MultiThread
