// The multi-thread helper against a host suite that runs the threads one after another.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include <ofxs/MultiThread.h>
#include <ofxs/Suites.h>

namespace {

// The host runs the threads one after another in the caller's thread. The callback is a C function
// pointer, so the Processor must catch any exception inside each call and rethrow it only after
// all calls return.
OfxStatus runThreads(OfxThreadFunctionV1 function, unsigned int count, void* argument) {
    for (unsigned int i = 0; i < count; ++i) function(i, count, argument);  // a C caller: must not unwind
    return kOfxStatOK;
}
// The answer of four CPUs is what ZeroThreadsMeansOnePerCpu expects when zero threads are
// requested.
OfxStatus fourCpus(unsigned int* n) { *n = 4; return kOfxStatOK; }
OfxStatus threadIndex(unsigned int* i) { *i = 0; return kOfxStatOK; }
int notSpawned() { return 0; }

OfxMultiThreadSuiteV1 makeSuite() {
    OfxMultiThreadSuiteV1 suite{};
    suite.multiThread = runThreads;
    suite.multiThreadNumCPUs = fourCpus;
    suite.multiThreadIndex = threadIndex;
    suite.multiThreadIsSpawnedThread = notSpawned;
    return suite;
}
// This object lives for the whole run, so the pointer stored by setSuites never dangles.
const OfxMultiThreadSuiteV1 kSuite = makeSuite();

// The Recorder logs every index and count it is called with, and throws when the index equals
// failing_.
class Recorder : public OFX::MultiThread::Processor {
public:
    explicit Recorder(unsigned int failing) : failing_(failing) {}
    void multiThreadFunction(unsigned int index, unsigned int count) override {
        calls.push_back(index);
        counts.push_back(count);
        if (index == failing_) throw std::runtime_error("thread failed");
    }
    std::vector<unsigned int> calls;
    std::vector<unsigned int> counts;

private:
    unsigned int failing_;
};

class MultiThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        OFX::Private::Suites suites;
        suites.multiThread = &kSuite;
        OFX::Private::setSuites(suites);
    }
    // Installing empty suites keeps later tests from reaching this fake suite.
    void TearDown() override { OFX::Private::setSuites({}); }
};

TEST_F(MultiThreadTest, EveryThreadRunsAndAThreadsExceptionIsThrownAfterwards) {
    Recorder recorder(1);
    // Index 1 throws, yet index 2 still runs. The exception only surfaces after multiThread
    // returns from the host.
    EXPECT_THROW(recorder.multiThread(3), std::runtime_error);
    EXPECT_EQ(recorder.calls, (std::vector<unsigned int>{0, 1, 2}));
    EXPECT_EQ(recorder.counts, (std::vector<unsigned int>{3, 3, 3}));
}

TEST_F(MultiThreadTest, ZeroThreadsMeansOnePerCpu) {
    Recorder recorder(99);
    // A count of 0 makes the helper ask multiThreadNumCPUs, which answers 4. A failing index of 99
    // never matches, so nothing throws.
    recorder.multiThread(0);
    EXPECT_EQ(recorder.calls.size(), 4u);
}

}  // namespace
