// The property wrapper against a hand-made property suite whose answers each test chooses.
#include <gtest/gtest.h>

#include <functional>
#include <new>

#include <ofxs/Exceptions.h>
#include <ofxs/PropertySet.h>
#include <ofxs/Suites.h>

namespace {

// The fake suite functions are plain function pointers with no context argument, so each test
// steers them through this global.
struct Answers {
    OfxStatus status = kOfxStatOK;        // every call but string reads
    // A separate status for string reads lets a test refuse only the string read of a property and
    // let the integer read succeed.
    OfxStatus stringStatus = kOfxStatOK;  // string reads
    const char* text = "";
    int number = 0;
};
Answers answers;

OfxStatus setP(OfxPropertySetHandle, const char*, int, void*) { return answers.status; }
OfxStatus setS(OfxPropertySetHandle, const char*, int, const char*) { return answers.status; }
OfxStatus setD(OfxPropertySetHandle, const char*, int, double) { return answers.status; }
OfxStatus setI(OfxPropertySetHandle, const char*, int, int) { return answers.status; }
OfxStatus setPN(OfxPropertySetHandle, const char*, int, void* const*) { return answers.status; }
OfxStatus setSN(OfxPropertySetHandle, const char*, int, const char* const*) { return answers.status; }
OfxStatus setDN(OfxPropertySetHandle, const char*, int, const double*) { return answers.status; }
OfxStatus setIN(OfxPropertySetHandle, const char*, int, const int*) { return answers.status; }
// The pointer is cleared so the wrapper never reads an uninitialised pointer.
OfxStatus getP(OfxPropertySetHandle, const char*, int, void** v) { *v = nullptr; return answers.status; }
// The text is returned even when stringStatus reports failure, so the wrapper must decide from the
// status alone.
OfxStatus getS(OfxPropertySetHandle, const char*, int, char** v) {
    *v = const_cast<char*>(answers.text);
    return answers.stringStatus;
}
// number is an int, so double reads see whole values only.
OfxStatus getD(OfxPropertySetHandle, const char*, int, double* v) { *v = answers.number; return answers.status; }
OfxStatus getI(OfxPropertySetHandle, const char*, int, int* v) { *v = answers.number; return answers.status; }
OfxStatus getPN(OfxPropertySetHandle, const char*, int, void**) { return answers.status; }
OfxStatus getSN(OfxPropertySetHandle, const char*, int, char**) { return answers.status; }
OfxStatus getDN(OfxPropertySetHandle, const char*, int, double*) { return answers.status; }
OfxStatus getIN(OfxPropertySetHandle, const char*, int, int*) { return answers.status; }
OfxStatus reset(OfxPropertySetHandle, const char*) { return answers.status; }
// A dimension of 1 lets any N-value call see a single-element property.
OfxStatus dimension(OfxPropertySetHandle, const char*, int* n) { *n = 1; return answers.status; }

// Positional initialisation must follow the field order of OfxPropertySuiteV1, from the eight
// setters through dimension.
const OfxPropertySuiteV1 kFakeSuite{setP, setS, setD, setI, setPN, setSN, setDN, setIN, getP,
                                    getS, getD, getI, getPN, getSN, getDN, getIN, reset, dimension};

class PropertySetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // answers is global, so it is reset before each test to keep one test's choices out of the
        // next.
        answers = Answers{};
        OFX::Private::Suites suites;
        suites.property = &kFakeSuite;
        OFX::Private::setSuites(suites);
    }
    void TearDown() override { OFX::Private::setSuites({}); }

    // The handle is never dereferenced by the fake suite. It only has to be a non-null value
    // passed through.
    OFX::PropertySet props{reinterpret_cast<OfxPropertySetHandle>(0x1)};
};

// Each host status must become one exception type, and this must hold the same way for an int
// read, a string write, a string read and an N-value double write.
TEST_F(PropertySetTest, HostStatusesBecomeTypedExceptions) {
    using Check = std::function<void(const std::function<void()>&)>;
    const struct {
        OfxStatus status;
        Check expect;
    } cases[] = {
        {kOfxStatErrUnknown, [](auto call) { EXPECT_THROW(call(), OFX::Exception::PropertyUnknownToHost); }},
        {kOfxStatErrValue, [](auto call) { EXPECT_THROW(call(), OFX::Exception::PropertyValueIllegalToHost); }},
        {kOfxStatErrMemory, [](auto call) { EXPECT_THROW(call(), std::bad_alloc); }},
        {kOfxStatErrBadIndex,
         [](auto call) {
             // kOfxStatErrBadIndex has no dedicated exception type, so it must arrive as
             // OFX::Exception::Suite carrying the original status.
             try {
                 call();
                 ADD_FAILURE() << "no exception";
             } catch (const OFX::Exception::Suite& e) {
                 EXPECT_EQ(e.status(), kOfxStatErrBadIndex);
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        answers.status = c.status;
        // stringStatus is set as well, so the string read fails the same way as the other three
        // calls.
        answers.stringStatus = c.status;
        c.expect([&] { props.propGetInt("P"); });
        c.expect([&] { props.propSetString("P", "v"); });
        c.expect([&] { props.propGetString("P"); });
        c.expect([&] { props.propSetDoubleN("P", {1.0, 2.0}); });
    }
}

// The Or reads return the caller's fallback, and the TrySet writes return false, rather than
// throwing on an unknown property.
TEST_F(PropertySetTest, OptionalReadsAndWritesFallBackInsteadOfThrowing) {
    answers.status = kOfxStatErrUnknown;
    answers.stringStatus = kOfxStatErrUnknown;
    EXPECT_EQ(props.propGetIntOr("P", 7), 7);
    EXPECT_EQ(props.propGetDoubleOr("P", 0.5), 0.5);
    EXPECT_EQ(props.propGetStringOr("P", "fallback"), "fallback");
    EXPECT_FALSE(props.propTrySetInt("P", 1));
    EXPECT_FALSE(props.propTrySetString("P", "x"));
}

// The string read is tried first: "true" gives true, and "false" gives false even though number is
// 1. When the string read is refused, the integer 1 gives true. When both reads fail, the caller's
// default, here true, is returned.
TEST_F(PropertySetTest, FlagsAreReadAsStringsOrAsIntegers) {
    answers.text = "true";
    EXPECT_TRUE(props.propGetFlagOr("P", false));
    answers.text = "false";
    answers.number = 1;
    EXPECT_FALSE(props.propGetFlagOr("P", true));
    answers.stringStatus = kOfxStatErrValue;  // an int property: the string read is refused
    EXPECT_TRUE(props.propGetFlagOr("P", false));
    answers.status = kOfxStatErrUnknown;
    EXPECT_TRUE(props.propGetFlagOr("P", true));
}

// With no suites installed, strict reads throw HostInadequate, while the Or variants still return
// their fallback, here 3.
TEST_F(PropertySetTest, CallsBeforeTheHostGaveSuitesFailCleanly) {
    OFX::Private::setSuites({});
    EXPECT_THROW(props.propGetInt("P"), OFX::Exception::HostInadequate);
    EXPECT_EQ(props.propGetIntOr("P", 3), 3);
}

}  // namespace
