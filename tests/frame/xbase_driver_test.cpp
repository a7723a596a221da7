// The calls into the driver module: functions are found in whichever module the library holds
// at the call, never in one it held before, and found again after the library forgets them.
#include "frame/xbase_driver.h"

#include <gtest/gtest.h>

#include "fakes/fake_xbase.h"
#include "frame/library_state.h"
#include "support/library_scope.h"

namespace quex {
namespace {

TEST(XbaseDriver, FunctionsComeFromTheModuleHeldAtTheCall) {
    FakeXdbReset();
    test::DriverScope driver;  // the scripted driver
    platform::Module scripted = Library().xbaseModule;
    std::int32_t data = 7;
    char message[QUEX_MESSAGE_BUFFER_SIZE];
    ASSERT_EQ(xdb::DropTable(&data, message), 0);
    EXPECT_EQ(FakeXdbCallCount("XDBDropTable"), 1);

    // A module without the driver's functions: nothing is called.
    platform::Module other = platform::LoadModuleFile(test::OwnTextsModule().string().c_str());
    ASSERT_TRUE(platform::ModuleLoaded(other));
    Library().xbaseModule = other;
    EXPECT_EQ(xdb::DropTable(&data, message), xdb::kFunctionMissing);
    Library().xbaseModule = nullptr;
    EXPECT_EQ(xdb::DropTable(&data, message), xdb::kFunctionMissing);

    Library().xbaseModule = scripted;
    EXPECT_EQ(xdb::DropTable(&data, message), 0);
    EXPECT_EQ(FakeXdbCallCount("XDBDropTable"), 2);
    platform::ReleaseModule(other);

    // Forgotten addresses are looked up again, in the module held now.
    xdb::ForgetFunctions();
    EXPECT_EQ(xdb::DropTable(&data, message), 0);
    EXPECT_EQ(FakeXdbCallCount("XDBDropTable"), 3);
    Library().xbaseModule = nullptr;
    xdb::ForgetFunctions();
    EXPECT_EQ(xdb::DropTable(&data, message), xdb::kFunctionMissing);
    Library().xbaseModule = scripted;
}

TEST(XbaseDriver, APutterCallsThePutAndInsertOfTheModuleHeldWhenItWasMade) {
    FakeXdbReset();
    test::DriverScope driver;
    platform::Module scripted = Library().xbaseModule;
    char message[QUEX_MESSAGE_BUFFER_SIZE];
    const double number = 2.5;
    {
        const xdb::FieldPutter put(5, 6);
        EXPECT_EQ(put.Put(&number, 'N', 3, message), 0);
        EXPECT_EQ(put.Put("a", 'C', 4, message), 0);
        EXPECT_EQ(put.Insert(9, message), 0);
    }
    ASSERT_EQ(FakeXdbCallCount("XDBInsertRecordAndTag"), 1);
    EXPECT_STREQ(FakeXdbCall("XDBInsertRecordAndTag", 0),
                 "XDBInsertRecordAndTag(5, 0, ptr, 0, 9)");
    ASSERT_EQ(FakeXdbCallCount("XDBPutFieldData"), 2);
    EXPECT_STREQ(FakeXdbCall("XDBPutFieldData", 0), "XDBPutFieldData(5, 6, N 2.5, 3, 0)");
    EXPECT_STREQ(FakeXdbCall("XDBPutFieldData", 1), "XDBPutFieldData(5, 6, C \"a\", 4, 0)");

    // Made while no module, or one without the driver's functions, is held: every put fails
    // as missing and nothing is called.
    platform::Module other = platform::LoadModuleFile(test::OwnTextsModule().string().c_str());
    ASSERT_TRUE(platform::ModuleLoaded(other));
    for (platform::Module held : {platform::Module{}, other}) {
        Library().xbaseModule = held;
        const xdb::FieldPutter put(5, 6);
        EXPECT_EQ(put.Put(&number, 'N', 3, message), xdb::kFunctionMissing);
        EXPECT_EQ(put.Put("a", 'C', 4, message), xdb::kFunctionMissing);
        EXPECT_EQ(put.Insert(9, message), xdb::kFunctionMissing);
    }
    Library().xbaseModule = scripted;
    platform::ReleaseModule(other);
    EXPECT_EQ(FakeXdbCallCount("XDBPutFieldData"), 2);
    EXPECT_EQ(FakeXdbCallCount("XDBInsertRecordAndTag"), 1);
    EXPECT_EQ(xdb::FieldPutter(5, 6).Put(&number, 'N', 3, message), 0);
    EXPECT_EQ(FakeXdbCallCount("XDBPutFieldData"), 3);
}

}  // namespace
}  // namespace quex
