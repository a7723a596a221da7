// Tests of the string-table texts as the library reads them through its text module.
#include "frame/strings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/library_state.h"
#include "platform/platform.h"
#include "quex/quex.h"
#include "support/test_files.h"

namespace quex {
namespace {

namespace fs = std::filesystem;

class Strings : public ::testing::Test {
protected:
    void TearDown() override {
        // The text module is restored before the loaded one is released, so the shared state does
        // not point at a released module.
        Library().textModule = saved_;
        platform::ReleaseModule(loaded_);
    }
    // loaded_ remembers one module, which TearDown releases; a test that calls this again must
    // release the earlier one first. A failed assertion ends only this helper, not the test that
    // called it.
    void UseModule(const fs::path& path) {
        loaded_ = platform::LoadModuleFile(path.string().c_str());
        ASSERT_TRUE(platform::ModuleLoaded(loaded_)) << path;
        Library().textModule = loaded_;
    }
    fs::path Bin() const {
        fs::path directory = test::ExecutableDirectory();
        return fs::exists(directory / "fixtures") ? directory : directory.parent_path();
    }

    platform::Module saved_ = Library().textModule;
    platform::Module loaded_ = nullptr;
};

TEST_F(Strings, TheLibrarysOwnTable) {
#if defined(_WIN32)
    UseModule(test::ExecutableDirectory() / "quex.dll");
#else
    UseModule(Bin() / "libquex.so");
#endif
    char text[QUEX_MESSAGE_BUFFER_SIZE];
    // The result is the length without the terminator, 3 for "256"; MemoThreshold below turns the
    // same text into the number 256.
    EXPECT_EQ(LoadLibraryText(kTextMemoThreshold, text, sizeof text), 3);
    EXPECT_STREQ(text, "256");
    EXPECT_EQ(MemoThreshold(), 256u);
    EXPECT_EQ(SubstituteCharacter(), '_');
}

TEST_F(Strings, ALanguageModulesTexts) {
    UseModule(Bin() / "fixtures" / test::ModuleFile("ZUNEVEN"));
    EXPECT_EQ(MemoThreshold(), 100u);
    EXPECT_EQ(SubstituteCharacter(), '#');
}

TEST_F(Strings, NoTextModuleFallsBack) {
    // With no table to read, both values come from built-in defaults that equal the library's own
    // texts.
    Library().textModule = nullptr;
    EXPECT_EQ(SubstituteCharacter(), '_');
    EXPECT_EQ(MemoThreshold(), 256u);
}

TEST_F(Strings, AModuleWithoutAUsableThresholdFallsBackToTheLibrarysOwn) {
    // Threshold 0 would turn every character column into a memo.
    for (const char* name : {"ZUNEVNTH", "ZUNEVWTH"}) {
        SCOPED_TRACE(name);
        // Releases the module of the round before, since UseModule overwrites loaded_; in the
        // first round it is still null.
        platform::ReleaseModule(loaded_);
        UseModule(Bin() / "fixtures" / test::ModuleFile(name));
        EXPECT_EQ(MemoThreshold(), 256u);
        // The # still comes from the loaded module, so the fallback applies to the threshold alone
        // and not to the whole table.
        EXPECT_EQ(SubstituteCharacter(), '#');
    }
}

TEST_F(Strings, TheLibrarysOwnTableAgainAfterTheLanguageModuleIsReleased) {
    // A stop that fails leaves the library usable: its texts must not come from the released
    // module.
    platform::Module language =
        platform::LoadModuleFile((Bin() / "fixtures" / test::ModuleFile("ZUNEVEN")).string().c_str());
    ASSERT_TRUE(platform::ModuleLoaded(language));
    // Both fields are set by hand to the state that a start with a language module leaves. The
    // stop then releases the module, so it is kept out of loaded_, which TearDown would release a
    // second time.
    Library().languageModule = language;
    Library().textModule = language;
    ASSERT_EQ(MemoThreshold(), 100u);
    char message[QUEX_MESSAGE_BUFFER_SIZE] = "";
    EXPECT_EQ(TermQuexLib(message), QUEX_OK);
    EXPECT_EQ(Library().languageModule, nullptr);
    EXPECT_EQ(Library().textModule, Library().ownModule);
    EXPECT_EQ(MemoThreshold(), 256u);
    EXPECT_EQ(SubstituteCharacter(), '_');
}

}  // namespace
}  // namespace quex
