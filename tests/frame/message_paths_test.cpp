// Tests of the three message paths: against the scripted Oracle client and Xbase driver, and
// the library's own texts.
#include "frame/message_paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fakes/fake_oci.h"
#include "fakes/fake_xbase.h"
#include "frame/library_state.h"
#include "frame/xbase_driver.h"
#include "oracle/cursor.h"

namespace quex {
namespace {

class MessagePaths : public ::testing::Test {
protected:
    void SetUp() override {
        FakeOciReset();
        FakeXdbReset();
        // Library() is state shared with the other tests in the process, so the module it held is
        // kept here and put back in TearDown.
        saved_ = Library().xbaseModule;
        // The plain name gives the scripted driver this test links, already loaded.
        driver_ = platform::LoadModuleFile("morvab.dll");
        Library().xbaseModule = driver_;
        // Filling with x leaves no terminator in the buffer, so a path that writes nothing, or
        // forgets to end its text, cannot pass for one that wrote an empty message.
        std::memset(message_, 'x', sizeof message_);
    }
    void TearDown() override {
        // The old module is put back before the driver is released, so the library does not hold a
        // handle that has been given up.
        Library().xbaseModule = saved_;
        platform::ReleaseModule(driver_);
    }

    platform::Module saved_ = nullptr;
    platform::Module driver_ = nullptr;
    // One byte longer than the buffer size that the paths may fill; the extra byte shows a write
    // past the end.
    char message_[QUEX_MESSAGE_BUFFER_SIZE + 1];
};

// A host cursor record whose area holds returnCode, as the client left it.
HostCursorRecord HostCursor(void* login, std::uint16_t returnCode, std::uint16_t connected) {
    // The braces zero the whole record, so just the login, the flag and the return code differ
    // from zero. The code is copied bytewise because its place inside the byte area need not be
    // aligned for a 16-bit value.
    HostCursorRecord host{};
    host.loginArea = login;
    host.connected = connected;
    std::memcpy(host.cursorArea + OCI7_RETURN_CODE_OFFSET, &returnCode, sizeof returnCode);
    return host;
}

TEST_F(MessagePaths, OracleTextOfTheCursorsCode) {
    FakeOciSetMessage(942, "ORA-00942: table or view does not exist");
    // An invented address: it is only compared with what the client call received and is not read
    // through.
    auto* login = reinterpret_cast<void*>(0x1234);
    Cursor cursor;
    cursor.Attach(HostCursor(login, 942, 1));
    EXPECT_EQ(OracleMessagePath(cursor, message_), QUEX_STATUS_FAILED);
    EXPECT_STREQ(message_, "ORA-00942: table or view does not exist");
    FakeOciCallRecord call;
    ASSERT_EQ(FakeOciGetCall("oerhms", 0, &call), 1);
    EXPECT_EQ(call.messageCode, 942);
    EXPECT_EQ(call.login, login);
    EXPECT_EQ(call.bufferLength, QUEX_MESSAGE_BUFFER_SIZE);
}

TEST_F(MessagePaths, OracleTextOf1001WhenNotConnected) {
    FakeOciSetMessage(1001, "ORA-01001: invalid cursor");
    Cursor cursor;
    // The area still holds 942, but the connected flag is 0. Being asked for 1001 shows that the
    // flag decides and that the stale code is ignored.
    cursor.Attach(HostCursor(nullptr, 942, 0));
    EXPECT_EQ(OracleMessagePath(cursor, message_), QUEX_STATUS_FAILED);
    EXPECT_STREQ(message_, "ORA-01001: invalid cursor");
    FakeOciCallRecord call;
    ASSERT_EQ(FakeOciGetCall("oerhms", 0, &call), 1);
    EXPECT_EQ(call.messageCode, 1001);
}

TEST_F(MessagePaths, XbaseFailureIsAFailureWithOrWithoutTheDriversText) {
    FakeXdbSetMessage(-7, "Cannot open C:\\data\\sales.dbf: access denied");
    EXPECT_EQ(XbaseMessagePath(-7, message_), QUEX_STATUS_FAILED);
    EXPECT_STREQ(message_, "Cannot open C:\\data\\sales.dbf: access denied");
    EXPECT_EQ(XbaseMessagePath(-8, message_), QUEX_STATUS_FAILED);  // no text for this code
    // Index 1 is the second call, the one for -8; the call for -7 was index 0.
    EXPECT_STREQ(FakeXdbCall("XDBGetMsgFromResource", 1), "XDBGetMsgFromResource(-8)");
    EXPECT_STREQ(message_, "The Xbase driver failed with code -8 and gave no text for it.");
}

TEST_F(MessagePaths, MissingDriverFunctionIsExplainedWithoutACall) {
    // With no module held, the call cannot find its function and returns kFunctionMissing. That
    // code comes from the library and not from the driver, so its text has to be made without
    // asking the driver.
    Library().xbaseModule = nullptr;
    EXPECT_EQ(xdb::TermXbase(message_), xdb::kFunctionMissing);
    EXPECT_EQ(XbaseMessagePath(xdb::kFunctionMissing, message_), QUEX_STATUS_FAILED);
    EXPECT_NE(std::strstr(message_, "Xbase driver"), nullptr);
    EXPECT_EQ(FakeXdbCallCount(nullptr), 0);
}

TEST_F(MessagePaths, LibraryTextIsCutToTheBufferAndNeedsNone) {
    // The longest text that fits leaves one byte for the terminator. Adding b makes it one
    // character too long, and the expected result is the same text with the b dropped.
    const std::string longest(QUEX_MESSAGE_BUFFER_SIZE - 1, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"short", "No query handle was given.", "No query handle was given."},
        {"empty", "", ""},
        {"exactly the room", longest, longest},
        {"one too long", longest + "b", longest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for each case, so that neither the text nor the guard byte left by the previous
        // round can satisfy the checks.
        std::memset(message_, 'x', sizeof message_);
        EXPECT_EQ(LibraryMessagePath(c.text.c_str(), message_), QUEX_STATUS_FAILED);
        EXPECT_EQ(std::string(message_), c.expected);
        EXPECT_EQ(message_[QUEX_MESSAGE_BUFFER_SIZE], 'x');  // nothing past the host's buffer
    }
    // A null buffer is accepted: nothing is written, and the status is still the failure.
    EXPECT_EQ(LibraryMessagePath("no buffer", nullptr), QUEX_STATUS_FAILED);
}

}  // namespace
}  // namespace quex
