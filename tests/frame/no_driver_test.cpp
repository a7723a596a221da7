// A process in which no Xbase driver module can be found at any of the three places: the
// library is loaded from a folder of its own, as a host would load it, with its entries found
// by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "quex/quex.h"
#include "support/test_files.h"
#include "support/windows_settings.h"

namespace quex {
namespace {

namespace fs = std::filesystem;
using test::ExecutableDirectory;
using test::ModuleFile;

using InitFn = QuexStatus(QUEX_CALL*)(intptr_t);
using TermFn = QuexStatus(QUEX_CALL*)(char*);

TEST(NoDriver, StartReturns13AndKeepsTheLanguageModule) {
    test::WindowsSettings settings;  // empty tarnvel and system folders
    settings.SetLanguage("ENU");     // ZUNEVEN sits beside the library here

#if defined(_WIN32)
    fs::path libraryPath = ExecutableDirectory() / "quex.dll";
#else
    fs::path libraryPath = ExecutableDirectory() / "libquex.so";
#endif
    platform::Module library = platform::LoadModuleFile(libraryPath.string().c_str());
    ASSERT_TRUE(platform::ModuleLoaded(library)) << libraryPath;
    auto init = reinterpret_cast<InitFn>(platform::FindModuleSymbol(library, "InitQuexLib"));
    auto term = reinterpret_cast<TermFn>(platform::FindModuleSymbol(library, "TermQuexLib"));
    ASSERT_NE(init, nullptr);
    ASSERT_NE(term, nullptr);

    fs::path language = ExecutableDirectory() / ModuleFile("ZUNEVEN");
    EXPECT_EQ(init(0), QUEX_STATUS_NO_XBASE_MODULE);
    EXPECT_TRUE(test::IsModuleLoaded(language));

    char message[QUEX_MESSAGE_BUFFER_SIZE];
    EXPECT_EQ(term(message), QUEX_OK);
    EXPECT_FALSE(test::IsModuleLoaded(language));
    platform::ReleaseModule(library);
}

}  // namespace
}  // namespace quex
