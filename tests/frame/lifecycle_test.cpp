// Tests of the lifecycle entries through the library itself, with the scripted Xbase driver:
// where the driver module is found, how it is started and stopped, the version queries, and
// the language module's life between start and stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fakes/fake_xbase.h"
#include "platform/platform.h"
#include "quex/quex.h"
#include "support/test_files.h"
#include "support/windows_settings.h"

namespace quex {
namespace {

namespace fs = std::filesystem;
using test::ModuleFile;

// The scripted driver linked into this test: the library reaches it by the plain name.
fs::path LoadedModulePath(const char* name) {
    // The load takes one more reference to the module, which the release below gives back; the
    // path is read in between, while the handle is still held.
    platform::Module module = platform::LoadModuleFile(name);  // already loaded: same module
    char path[4096] = "";
    platform::ModuleFileName(module, path, sizeof path);
    platform::ReleaseModule(module);
    return path;
}

fs::path LinkedDriverPath() { return LoadedModulePath("morvab.dll"); }

// The folder of the library this test runs against.
fs::path LibraryDirectory() {
#if defined(_WIN32)
    return LoadedModulePath("quex.dll").parent_path();
#else
    return LoadedModulePath("libquex.so").parent_path();
#endif
}

// Calls FakeXdbCallCount in whichever copy of the scripted driver lives at path.
int InitCallsOf(const fs::path& path) {
    // A copy of the driver at another path is a module of its own with its own call counters, so
    // this asks that copy and not the one linked into the test. If the library had not loaded the
    // copy, this call would load it fresh and count 0. The result -1 means that it could not be
    // loaded or lacks the counting function.
    platform::Module module = platform::LoadModuleFile(path.string().c_str());
    if (!platform::ModuleLoaded(module)) return -1;
    using CountFn = int (*)(const char*);
    auto count = reinterpret_cast<CountFn>(platform::FindModuleSymbol(module, "FakeXdbCallCount"));
    int result = count != nullptr ? count("XDBInitXbase") : -1;
    platform::ReleaseModule(module);
    return result;
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // The linked driver stays loaded for the whole process, so its calls and scripted results
        // would otherwise carry over from the test before. The empty language setting keeps
        // language modules out of the tests that do not ask for one.
        FakeXdbReset();
        settings_.SetLanguage("");
    }
    void TearDown() override {
        char message[QUEX_MESSAGE_BUFFER_SIZE];
        // The reset comes first so that a failure still scripted by the test does not make these
        // stops fail. A stop that fails keeps the driver loaded and a stop with nothing started
        // returns QUEX_OK, so the second call is harmless after a good one and gives another
        // chance after a failed one.
        FakeXdbReset();
        TermQuexLib(message);
        TermQuexLib(message);
    }

    test::WindowsSettings settings_;
    char message_[QUEX_MESSAGE_BUFFER_SIZE] = {};
};

TEST_F(Lifecycle, VersionQueries) {
    // The start value 7 differs from both expected numbers, so an output left unwritten would
    // show.
    uint16_t major = 7;
    uint16_t minor = 7;
    EXPECT_EQ(QuexLibVersionNumber(&major, &minor, nullptr), QUEX_OK);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(CanReadDetailAndTotal(nullptr, nullptr, nullptr), QUEX_OK);
}

TEST_F(Lifecycle, DriverFromTheTarnvelFolderFirst) {
    fs::path tarnvel = settings_.directory() / "tarnvel" / ModuleFile("morvab");
    fs::path system = settings_.directory() / "system" / ModuleFile("morvab");
    // The driver is offered in both folders, so only the search order decides which copy is
    // loaded.
    settings_.Place(LinkedDriverPath(), "tarnvel/" + ModuleFile("morvab"));
    settings_.Place(LinkedDriverPath(), "system/" + ModuleFile("morvab"));

    ASSERT_EQ(InitQuexLib(4321), QUEX_OK);
    EXPECT_EQ(InitCallsOf(tarnvel), 1);
    EXPECT_FALSE(test::IsModuleLoaded(system));
    // The linked driver counts separately; 0 here shows that the start went to the placed copy
    // alone.
    EXPECT_EQ(FakeXdbCallCount("XDBInitXbase"), 0);
    ASSERT_EQ(TermQuexLib(message_), QUEX_OK);
    // InitCallsOf gave back its own reference, so the library's was the last one, and the module
    // is gone once the stop has released it.
    EXPECT_FALSE(test::IsModuleLoaded(tarnvel));
}

TEST_F(Lifecycle, DriverFromTheSystemFolderWhenTarnvelLacksIt) {
    fs::path system = settings_.directory() / "system" / ModuleFile("morvab");
    settings_.Place(LinkedDriverPath(), "system/" + ModuleFile("morvab"));

    ASSERT_EQ(InitQuexLib(5), QUEX_OK);
    EXPECT_EQ(InitCallsOf(system), 1);
    EXPECT_EQ(FakeXdbCallCount("XDBInitXbase"), 0);
    ASSERT_EQ(TermQuexLib(message_), QUEX_OK);
    EXPECT_FALSE(test::IsModuleLoaded(system));
}

TEST_F(Lifecycle, DriverByPlainNameWhenBothFoldersLackIt) {
    // Nothing was placed in either folder, so the search ends at the plain name, which finds the
    // driver already linked into this test. That is why its counters can be read directly here.
    ASSERT_EQ(InitQuexLib(77), QUEX_OK);
    ASSERT_EQ(FakeXdbCallCount("XDBInitXbase"), 1);
    EXPECT_STREQ(FakeXdbCall("XDBInitXbase", 0), "XDBInitXbase(77)");
    EXPECT_EQ(TermQuexLib(message_), QUEX_OK);
    EXPECT_EQ(FakeXdbCallCount("XDBTermXbase"), 1);
}

TEST_F(Lifecycle, FailedStopKeepsTheDriverAndReportsItsMessage) {
    ASSERT_EQ(InitQuexLib(0), QUEX_OK);
    // Only one result is queued: the first stop gets -12, and the next finds the queue empty and
    // gets 0. The text is registered under the same code, since the library asks the driver for it
    // by that code.
    FakeXdbScriptResult("XDBTermXbase", -12);
    FakeXdbSetMessage(-12, "Cannot close the saved data");
    EXPECT_EQ(TermQuexLib(message_), QUEX_STATUS_FAILED);
    EXPECT_STREQ(message_, "Cannot close the saved data");
    EXPECT_STREQ(FakeXdbCall("XDBGetMsgFromResource", 0), "XDBGetMsgFromResource(-12)");

    // Still loaded: the next stop reaches the driver again and then releases it.
    EXPECT_EQ(TermQuexLib(message_), QUEX_OK);
    // The count reaches 2 because the second stop called the driver again, and it stays at 2 after
    // the third, which no longer holds a driver to call.
    EXPECT_EQ(FakeXdbCallCount("XDBTermXbase"), 2);
    EXPECT_EQ(TermQuexLib(message_), QUEX_OK);
    EXPECT_EQ(FakeXdbCallCount("XDBTermXbase"), 2);
}

TEST_F(Lifecycle, FailedStopWithoutADriverTextIsStillAFailure) {
    ASSERT_EQ(InitQuexLib(0), QUEX_OK);
    // No text is registered for -3, so the driver is asked once and the library then writes a
    // sentence of its own containing the code.
    FakeXdbScriptResult("XDBTermXbase", -3);
    EXPECT_EQ(TermQuexLib(message_), QUEX_STATUS_FAILED);
    EXPECT_EQ(FakeXdbCallCount("XDBGetMsgFromResource"), 1);
    EXPECT_STREQ(message_, "The Xbase driver failed with code -3 and gave no text for it.");
}

TEST_F(Lifecycle, StopWithoutStartDoesNothingWithTheDriver) {
    EXPECT_EQ(TermQuexLib(message_), QUEX_OK);
    EXPECT_EQ(FakeXdbCallCount(nullptr), 0);
}

TEST_F(Lifecycle, LanguageModuleLivesFromStartToStop) {
    // The language module is looked for beside the library, which need not be the folder of the
    // test executable. The file's existence is asserted first so that a missing module is not
    // mistaken for a failure to load it.
    fs::path language = LibraryDirectory() / ModuleFile("ZUNEVDEU");
    ASSERT_TRUE(fs::exists(language)) << language;
    settings_.SetLanguage("DEU");
    ASSERT_EQ(InitQuexLib(0), QUEX_OK);
    EXPECT_TRUE(test::IsModuleLoaded(language));
    ASSERT_EQ(TermQuexLib(message_), QUEX_OK);
    EXPECT_FALSE(test::IsModuleLoaded(language));
}

}  // namespace
}  // namespace quex
