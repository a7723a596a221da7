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

}  // namespace
}  // namespace quex
