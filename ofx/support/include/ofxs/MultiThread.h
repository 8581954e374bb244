#pragma once
#include <exception>
#include <mutex>

#include "ofxs/CApi.h"

namespace OFX::MultiThread {

// Work split across the host's threads. The host calls back through C, so an exception
// thrown by one thread is kept and thrown again by multiThread() once all threads are done.
class Processor {
public:
    virtual ~Processor() = default;
    virtual void multiThreadFunction(unsigned int threadIndex, unsigned int threadCount) = 0;
    // threadCount 0 means one per CPU the host reports.
    void multiThread(unsigned int threadCount = 0);

private:
    static void threadEntry(unsigned int threadIndex, unsigned int threadCount, void* self);
    std::mutex errorMutex_;
    std::exception_ptr firstError_;
};

unsigned int getNumCPUs();
unsigned int getThreadIndex();
bool isSpawnedThread();

// A host mutex, for locks the host should know about.
class Mutex {
public:
    explicit Mutex(int lockCount = 0);
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    void lock();
    void unlock();
    bool tryLock();

private:
    OfxMutexHandle handle_ = nullptr;
};

using AutoMutex = std::lock_guard<Mutex>;

}  // namespace OFX::MultiThread
