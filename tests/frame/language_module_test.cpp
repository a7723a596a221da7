// Tests of the language module choice: which candidate beside the library is loaded for a
// language setting, which modules are refused, and the texts that result.
#include "frame/language_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_files.h"
#include "support/windows_settings.h"

namespace quex {
namespace {

namespace fs = std::filesystem;
using test::ExecutableDirectory;
using test::ModuleFile;

// The folder of built binaries: test executables sit in bin/ or one of its sub-folders.
fs::path BinDirectory() {
    // The test for a fixtures folder tells the two layouts apart. With the executable in bin/
    // itself, bin/fixtures exists and bin/ is returned; with it in a sub-folder such as bin/x/,
    // there is no bin/x/fixtures, so the parent, bin/, is returned.
    fs::path directory = ExecutableDirectory();
    return fs::exists(directory / "fixtures") ? directory : directory.parent_path();
}

fs::path Fixture(const std::string& name) {
    return BinDirectory() / "fixtures" / ModuleFile(name);
}

std::string Text(platform::Module module, unsigned id) {
    char text[256];
    platform::LoadStringResource(module, id, text, sizeof text);
    return text;
}

// A stand-in for the library: any module in a folder of the test's own, beside which the
// candidates are placed.
class LanguageChoice : public ::testing::Test {
protected:
    // The copy is loaded under the name host from this test's own scratch folder, so the
    // candidates searched for beside it are just those that the test puts there with Beside.
    void SetUp() override {
        library_ = folder_.path() / ModuleFile("host");
        fs::copy_file(Fixture("ZUNEVNOV"), library_);
        own_ = platform::LoadModuleFile(library_.string().c_str());
        ASSERT_TRUE(platform::ModuleLoaded(own_));
    }
    void TearDown() override {
        // slot_ holds a module only when Select chose a candidate; when the own module was chosen
        // it stays null, and own_ is released once, below. Both are released here, before the
        // members are destroyed, because Windows does not delete the file of a loaded module.
        if (slot_ != nullptr) platform::ReleaseModule(slot_);
        platform::ReleaseModule(own_);
    }

    // The name given to the copy is independent of the source, so a test can offer one module's
    // texts under another language's name. copy_file throws if the target exists, so a name can be
    // placed only once in a test.
    void Beside(const fs::path& source, const std::string& name) {
        fs::copy_file(source, folder_.path() / ModuleFile(name));
    }

    // Each call passes the same slot_, so a second call in one test sees the module that the first
    // one stored.
    platform::Module Select() { return SelectTextModule(own_, kLanguageModulePrefix, &slot_); }

    test::WindowsSettings settings_;
    test::ScratchDirectory folder_;
    fs::path library_;
    platform::Module own_ = nullptr;
    platform::Module slot_ = nullptr;
};

TEST_F(LanguageChoice, NoLanguageSettingUsesTheOwnModuleWithoutLoading) {
    // A module named by the prefix alone would be the candidate of an empty code.
    Beside(BinDirectory() / ModuleFile("ZUNEVDEU"), "ZUNEV");
    settings_.SetLanguage("");
    EXPECT_EQ(Select(), own_);
    EXPECT_EQ(slot_, nullptr);
    // The returned module and the slot would not reveal a candidate that was loaded and then left
    // loaded, so that is checked separately.
    EXPECT_FALSE(test::IsModuleLoaded(folder_.path() / ModuleFile("ZUNEV")));
}

TEST_F(LanguageChoice, FullCodeModuleIsLoadedAndItsTextsRead) {
    // Both candidates for DEU are present, with different texts: text 104 is "256" in the
    // full-code module and "100" in the one placed as ZUNEVDE. The texts read below therefore show
    // which of them was taken.
    Beside(BinDirectory() / ModuleFile("ZUNEVDEU"), "ZUNEVDEU");
    Beside(Fixture("ZUNEVEN"), "ZUNEVDE");
    settings_.SetLanguage("DEU");
    platform::Module chosen = Select();
    ASSERT_NE(chosen, own_);
    EXPECT_EQ(chosen, slot_);
    EXPECT_EQ(Text(chosen, 104), "256");
    EXPECT_EQ(Text(chosen, 106), "_");
}

TEST_F(LanguageChoice, TwoLetterCandidateWhenTheFullCodeHasNone) {
    // There is no ZUNEVENU here, so the choice goes on to the first two letters of ENU, which give
    // ZUNEVEN.
    Beside(Fixture("ZUNEVEN"), "ZUNEVEN");
    settings_.SetLanguage("ENU");
    platform::Module chosen = Select();
    ASSERT_NE(chosen, own_);
    EXPECT_EQ(chosen, slot_);
    EXPECT_EQ(Text(chosen, 104), "100");
    EXPECT_EQ(Text(chosen, 106), "#");
}

TEST_F(LanguageChoice, RefusedModulesAreReleasedAndTheOwnModuleUsed) {
    struct Case {
        const char* fixture;
        const char* why;
    };
    for (Case c : {Case{"ZUNEVBAD", "wrong version value"}, Case{"ZUNEVNOV", "no version query"}}) {
        SCOPED_TRACE(c.why);
        // Character 5 of the fixture name makes a separate candidate for each round: ZUNEVBAD
        // gives B, hence module ZUNEVXB and setting XB, while ZUNEVNOV gives N, hence ZUNEVXN and
        // XN. A shared name would make copy_file fail in the second round.
        std::string name = std::string("ZUNEVX") + c.fixture[5];
        Beside(Fixture(c.fixture), name);
        settings_.SetLanguage(std::string("X") + c.fixture[5]);
        EXPECT_EQ(Select(), own_);
        EXPECT_EQ(slot_, nullptr);
        EXPECT_FALSE(test::IsModuleLoaded(folder_.path() / ModuleFile(name)));
    }
}

TEST_F(LanguageChoice, NoCandidateAtAllUsesTheOwnModule) {
    settings_.SetLanguage("FRA");
    EXPECT_EQ(Select(), own_);
    EXPECT_EQ(slot_, nullptr);
}

TEST_F(LanguageChoice, AModuleAlreadyInTheSlotIsKept) {
    Beside(Fixture("ZUNEVEN"), "ZUNEVEN");
    settings_.SetLanguage("ENU");
    platform::Module first = Select();
    ASSERT_NE(first, own_);
    // With an empty setting and an empty slot the own module would be chosen, so getting first
    // back shows that a filled slot is honoured before the setting is looked at.
    settings_.SetLanguage("");
    EXPECT_EQ(Select(), first);
    EXPECT_EQ(slot_, first);
}

TEST(LanguageCandidatePath, BuiltBesideTheLibrary) {
    struct Case {
        const char* ownPath;
        const char* code;
        const char* expected;
    };
    // Everything after the last backslash, slash or colon is replaced by prefix, code and ".dll".
    // The ending is the same even when the library itself is a .so, and a path with no separator
    // gives a bare file name.
    const Case cases[] = {
        {"C:\\Program Files\\Report\\quex.dll", "DEU", "C:\\Program Files\\Report\\ZUNEVDEU.dll"},
        {"C:\\Report\\QUEX.DLL", "DE", "C:\\Report\\ZUNEVDE.dll"},
        {"/opt/quex/bin/libquex.so", "DEU", "/opt/quex/bin/ZUNEVDEU.dll"},
        {"C:quex.dll", "DEU", "C:ZUNEVDEU.dll"},  // a drive with no directory part
        {"quex.dll", "EN", "ZUNEVEN.dll"},
    };
    for (const Case& c : cases) {
        char path[platform::kMaxPath];
        LanguageCandidatePath(c.ownPath, kLanguageModulePrefix, c.code, path);
        EXPECT_STREQ(path, c.expected) << c.ownPath;
    }
}

TEST(LanguageCandidatePath, ACodeThatDoesNotFitGivesNoCandidate) {
    // The full path would take 10 characters of folder, 5 of prefix, 256 of code and 4 of ending,
    // 275 in all. The result has to be empty rather than cut short, since a cut path could name
    // some other file, and the loader has to treat the empty path as no candidate.
    std::string code(256, 'D');
    char path[platform::kMaxPath];
    LanguageCandidatePath("C:\\Report\\quex.dll", kLanguageModulePrefix, code.c_str(), path);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(LoadLanguageCandidate(path), nullptr);
}

}  // namespace
}  // namespace quex
