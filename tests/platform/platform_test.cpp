// Tests of the platform layer: each service keeps its Windows meaning on both builds.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/test_files.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace quex::platform {
namespace {

using test::ExecutableDirectory;
using test::ModuleFile;
using test::ScratchDirectory;

// The German language module, built beside the test executables.
std::string LanguageModulePath() {
    // The string is returned by value, so callers may pass its c_str() straight to LoadModuleFile:
    // the temporary lives until that call has returned.
    return (ExecutableDirectory() / ModuleFile("ZUNEVDEU")).string();
}

TEST(Modules, LoadFindAndRelease) {
    Module module = LoadModuleFile(LanguageModulePath().c_str());
    // An ASSERT rather than an EXPECT, because every later step works through this handle and
    // means nothing without a loaded module.
    ASSERT_TRUE(ModuleLoaded(module));
    EXPECT_NE(FindModuleSymbol(module, "GetResDllVersion"), nullptr);
    EXPECT_EQ(FindModuleSymbol(module, "NoSuchFunction"), nullptr);

    char path[1024];
    unsigned length = ModuleFileName(module, path, sizeof path);
    ASSERT_GT(length, 0u);
    // Only the last component is compared, so the check does not depend on how the folder part of
    // the path is spelled.
    EXPECT_EQ(std::filesystem::path(path).filename().string(), ModuleFile("ZUNEVDEU"));
    ReleaseModule(module);
}

TEST(Modules, WindowsNameAndSeparatorsReachTheSameFile) {
    // Callers write Windows names: backslashes and a ".dll" extension in any case.
    std::string windowsName = (ExecutableDirectory() / "ZUNEVDEU").string() + ".DLL";
    // Where the path uses forward slashes, "/x/ZUNEVDEU.DLL" becomes "\x\ZUNEVDEU.DLL".
    // LoadModuleFile has to turn both the separators and the extension back into the name that
    // ModuleFile gives the real file.
    for (char& c : windowsName) {
        if (c == '/') c = '\\';
    }
    Module module = LoadModuleFile(windowsName.c_str());
    ASSERT_TRUE(ModuleLoaded(module)) << windowsName;
    EXPECT_NE(FindModuleSymbol(module, "GetResDllVersion"), nullptr);
    ReleaseModule(module);
}

TEST(Modules, FailedLoadIsAHandleOf32OrLess) {
    Module module = LoadModuleFile((ExecutableDirectory() / "no-such-module.dll").string().c_str());
    EXPECT_FALSE(ModuleLoaded(module));
    EXPECT_FALSE(ModuleLoaded(nullptr));
    // 32 and 33 are the two sides of the limit. They are bare numbers rather than loaded modules,
    // so they may go only to ModuleLoaded, never to a lookup or a release.
    EXPECT_FALSE(ModuleLoaded(reinterpret_cast<Module>(32)));
    EXPECT_TRUE(ModuleLoaded(reinterpret_cast<Module>(33)));
    EXPECT_EQ(FindModuleSymbol(nullptr, "GetResDllVersion"), nullptr);
    ReleaseModule(nullptr);  // harmless
}

TEST(Modules, ModuleContainingAnAddressIsItsFile) {
    // The anchor is static so that its address lies inside the image of this executable. An
    // ordinary local would be on the stack, which belongs to no module.
    static const int anchor = 0;
    char path[1024];
    ASSERT_GT(ModuleFileName(ModuleContaining(&anchor), path, sizeof path), 0u);
    EXPECT_EQ(std::filesystem::path(path).parent_path(), ExecutableDirectory());
}

TEST(Modules, FileNameIsCutToTheBuffer) {
    static const int anchor = 0;
    // Room for 7 characters and the terminator. The returned length counts what was copied, not
    // the length of the full path, and the cut text is still terminated.
    char path[8];
    unsigned length = ModuleFileName(ModuleContaining(&anchor), path, sizeof path);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(std::strlen(path), 7u);
}

TEST(Modules, ErrorModeReturnsThePreviousMode) {
    // The first call yields the mode to put back, and the second both restores it and returns the
    // mode just set. The mask leaves out other bits that the process may already have had on.
    unsigned original = SetProcessErrorMode(kFailCriticalErrors | kNoOpenFileErrorBox);
    EXPECT_EQ(SetProcessErrorMode(original) & (kFailCriticalErrors | kNoOpenFileErrorBox),
              kFailCriticalErrors | kNoOpenFileErrorBox);
}

TEST(StringTables, LoadStringCopiesCutsAndReportsMissing) {
    Module module = LoadModuleFile(LanguageModulePath().c_str());
    ASSERT_TRUE(ModuleLoaded(module));
    char text[16];
    // The result counts characters without the terminator, so "256" gives 3.
    EXPECT_EQ(LoadStringResource(module, 104, text, sizeof text), 3);
    EXPECT_STREQ(text, "256");
    EXPECT_EQ(LoadStringResource(module, 106, text, sizeof text), 1);
    EXPECT_STREQ(text, "_");
    // The table has no string 105. The buffer still holds "_" from the call before, so the empty
    // text shows that a missing string clears the buffer instead of leaving it alone.
    EXPECT_EQ(LoadStringResource(module, 105, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(LoadStringResource(module, 104, text, 3), 2);  // size - 1 characters
    EXPECT_STREQ(text, "25");
    EXPECT_EQ(LoadStringResource(nullptr, 104, text, sizeof text), 0);
    ReleaseModule(module);
}

TEST(GlobalMemory, HandleBasedBlocks) {
    GlobalHandle handle = GlobalBlockAlloc(kGmemMoveable | kGmemZeroInit | kGmemDdeShare, 100);
    ASSERT_NE(handle, nullptr);
    // At least 100, not exactly 100, since an allocator may round a block up.
    EXPECT_GE(GlobalBlockSize(handle), 100u);
    auto* bytes = static_cast<unsigned char*>(GlobalBlockLock(handle));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes[i], 0) << i;
    std::memset(bytes, 0xAB, 100);
    // The way back from a locked address to its handle, for code that kept only the pointer.
    EXPECT_EQ(GlobalBlockHandleOf(bytes), handle);
    EXPECT_FALSE(GlobalBlockUnlock(handle));  // the last lock is gone
    // Null is the success value here: the handle no longer exists.
    EXPECT_EQ(GlobalBlockFree(handle), nullptr);

    EXPECT_EQ(GlobalBlockLock(nullptr), nullptr);
    EXPECT_EQ(GlobalBlockSize(nullptr), 0u);
    EXPECT_EQ(GlobalBlockFree(nullptr), nullptr);
}

TEST(GlobalMemory, NestedLocksStayLockedUntilTheLast) {
    GlobalHandle handle = GlobalBlockAlloc(kGmemMoveable, 8);
    ASSERT_NE(handle, nullptr);
    void* first = GlobalBlockLock(handle);
    void* second = GlobalBlockLock(handle);
    EXPECT_EQ(first, second);
    // The result says whether the block is still locked. Two locks were taken, so the count goes
    // from 2 to 1 and gives true, then from 1 to 0 and gives false.
    EXPECT_TRUE(GlobalBlockUnlock(handle));
    EXPECT_FALSE(GlobalBlockUnlock(handle));
    EXPECT_EQ(GlobalBlockFree(handle), nullptr);
}

TEST(AnsiText, SingleByteByDefault) {
    // Windows applies the system's code page, a single-byte one where these tests run.
    const char text[] = "\x81\x40z";
    // 0x81 starts a two-byte character in code page 932, so it would show up double-byte rules
    // that were on without being asked for.
    EXPECT_FALSE(IsLeadByte(0x81));
    EXPECT_EQ(NextChar(text), text + 1);
    const char plain[] = "ab";
    EXPECT_EQ(NextChar(plain), plain + 1);
    EXPECT_EQ(NextChar(plain + 2), plain + 2);  // stays at the terminator
}

#if !defined(_WIN32)
// Windows takes the code page from the system; on POSIX a setting turns on the double-byte rules.
TEST(AnsiText, CodePage932StepsOverLeadAndTrailByte) {
    // The setting must take effect at once, and so must its removal below. The environment belongs
    // to the whole process, so leaving it set would change the results of later tests.
    setenv("QUEX_ANSI_CODEPAGE", "932", 1);
    const char text[] = "\x81\x40z\xE0";
    EXPECT_TRUE(IsLeadByte(0x81));
    EXPECT_TRUE(IsLeadByte(0xE0));
    EXPECT_FALSE(IsLeadByte('z'));
    EXPECT_FALSE(IsLeadByte(0xA0));  // half-width katakana are single bytes
    // 0x81 0x40 is one character, so the step goes from index 0 to 2, then over 'z' to 3. At 3 a
    // step of two would reach 5, past the terminator at index 4.
    EXPECT_EQ(NextChar(text), text + 2);
    EXPECT_EQ(NextChar(text + 2), text + 3);
    EXPECT_EQ(NextChar(text + 3), text + 4);  // a lead byte before the terminator is one character
    unsetenv("QUEX_ANSI_CODEPAGE");
    EXPECT_FALSE(IsLeadByte(0x81));
    EXPECT_EQ(NextChar(text), text + 1);
}
#endif

TEST(Files, AttributesPermissionAndDeletion) {
    ScratchDirectory scratch;
    std::string file = scratch / "data.dbf";
    test::WriteFile(file, "x");
    EXPECT_TRUE(FileAttributesReadable(file.c_str()));
    EXPECT_TRUE(FileAttributesReadable(scratch.path().string().c_str()));  // a folder counts
    EXPECT_FALSE(FileAttributesReadable((scratch / "missing.dbf").c_str()));

    // The write permission is taken away first, so that MakeReadWrite has something to restore.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    EXPECT_TRUE(MakeReadWrite(file.c_str()));
    EXPECT_NE(std::filesystem::status(file).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    // Deletion comes after MakeReadWrite because Windows refuses to delete a read-only file. The
    // calls after it show that a missing file is reported as failure.
    EXPECT_TRUE(DeleteFileAt(file.c_str()));
    EXPECT_FALSE(FileAttributesReadable(file.c_str()));
    EXPECT_FALSE(DeleteFileAt(file.c_str()));
    EXPECT_FALSE(MakeReadWrite(file.c_str()));
}

// One path and the parts expected from it. Joined in order the four parts give the path back: the
// drive keeps its colon, the directory its last separator and the extension its dot.
struct SplitCase {
    const char* path;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
};

TEST(Paths, SplitPathParts) {
    // The rows cover both separators, a dot in a folder name that starts no extension, a name with
    // two dots split at the last, a drive without a directory, and a network path, whose server
    // and share count as directory.
    const SplitCase cases[] = {
        {"C:\\data\\sales.tmp", "C:", "\\data\\", "sales", ".tmp"},
        {"C:\\a.b\\data", "C:", "\\a.b\\", "data", ""},
        {"/opt/quex/bin/libquex.so", "", "/opt/quex/bin/", "libquex", ".so"},
        {"quex.dll", "", "", "quex", ".dll"},
        {"dir\\name.tar.gz", "", "dir\\", "name.tar", ".gz"},
        {"", "", "", "", ""},
        {"C:name", "C:", "", "name", ""},
        {"\\\\server\\share\\f.dbf", "", "\\\\server\\share\\", "f", ".dbf"},
    };
    for (const SplitCase& c : cases) {
        char drive[kMaxDrive], directory[kMaxPath], name[kMaxPath], extension[kMaxPath];
        SplitPath(c.path, drive, directory, name, extension);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(directory, c.directory) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(extension, c.extension) << c.path;
    }
}

TEST(Paths, SplitPathTooLongGivesNoParts) {
    // Each part alone would fit, but the whole path does not: no part is taken from it.
    const std::string longPath = "C:\\" + std::string(kMaxPath / 2, 'd') + "\\" +
                                 std::string(kMaxPath / 2, 'n') + ".dbf";
    // Each buffer starts as "x", so an empty result proves that SplitPath wrote to it.
    char drive[kMaxDrive] = "x", directory[kMaxPath] = "x", name[kMaxPath] = "x",
         extension[kMaxPath] = "x";
    SplitPath(longPath.c_str(), drive, directory, name, extension);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(directory, "");
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(extension, "");
}

TEST(Paths, MakePathAddsSeparatorAndDot) {
    char path[kMaxPath];
    MakePath(path, "C:", "\\lib\\", "ZUNEVDEU", ".dll");
    EXPECT_STREQ(path, "C:\\lib\\ZUNEVDEU.dll");
    // The same parts without the trailing separator and the dot must give the same path, so
    // MakePath adds each only where it is missing.
    MakePath(path, "C:", "\\lib", "ZUNEVDEU", "dll");
    EXPECT_STREQ(path, "C:\\lib\\ZUNEVDEU.dll");
    // A directory ending in a forward slash already has its separator, so no backslash is added.
    MakePath(path, "", "/opt/bin/", "ZUNEVDE", ".dll");
    EXPECT_STREQ(path, "/opt/bin/ZUNEVDE.dll");
    // An empty directory gets no separator and an empty extension no dot.
    MakePath(path, "", "", "name", "");
    EXPECT_STREQ(path, "name");
}

TEST(Paths, MakePathThatDoesNotFitIsEmpty) {
    char path[kMaxPath];
    // The name alone would fit, but the folder adds 13 characters and the extension 4, which makes
    // kMaxPath + 7. The result is emptied, not cut, as a cut path could name another file.
    std::string longName(kMaxPath - 10, 'n');
    MakePath(path, "", "/some/folder/", longName.c_str(), ".dll");
    EXPECT_STREQ(path, "");
}

#if !defined(_WIN32)
// On POSIX the Windows directory and win.ini come from a setting and a file of our own.
class WindowsDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value is copied into a string because the setenv below may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv("WINDIR")) saved_ = old;
        setenv("WINDIR", scratch_.path().string().c_str(), 1);
    }
    void TearDown() override {
        // SetUp leaves saved_ empty when there was no WINDIR, and the variable is then removed
        // rather than set to an empty value.
        if (saved_.empty()) {
            unsetenv("WINDIR");
        } else {
            setenv("WINDIR", saved_.c_str(), 1);
        }
    }
    // Stands in for the Windows directory. The test of a missing win.ini relies on it holding no
    // such file.
    ScratchDirectory scratch_;
    std::string saved_;
};

TEST_F(WindowsDirectoryTest, ComesFromWindirWithoutTrailingSeparator) {
    setenv("WINDIR", (scratch_.path().string() + "/").c_str(), 1);
    char directory[1024];
    unsigned length = WindowsDirectory(directory, sizeof directory);
    EXPECT_EQ(std::string(directory, length), scratch_.path().string());
    char tiny[4];
    // When the buffer is too small the result is the size needed, terminator included, while on
    // success it is the length without the terminator.
    EXPECT_EQ(WindowsDirectory(tiny, sizeof tiny), scratch_.path().string().size() + 1);
}

TEST_F(WindowsDirectoryTest, WithoutWindirIsTheFolderOfThisModule) {
    // TearDown puts the variable back, so the test may remove it freely.
    unsetenv("WINDIR");
    char directory[1024];
    ASSERT_GT(WindowsDirectory(directory, sizeof directory), 0u);
    EXPECT_EQ(std::filesystem::path(directory), ExecutableDirectory());
}

TEST_F(WindowsDirectoryTest, ProfileReadsWinIniWithoutRegardToCase) {
    // The sLanguage under [windows] is a decoy: FRA would mean that sections are ignored. The
    // entry under [Intl] has another case, an indent and blanks around the value, all of which the
    // lookup must see through.
    test::WriteFile(scratch_.path() / "win.ini",
                    "; settings\n[windows]\nsLanguage=FRA\n\n[Intl]\n  SLANGUAGE = DEU  \n"
                    "sCountry=\"Deutschland\"\n");
    char value[257];
    EXPECT_EQ(ProfileString("intl", "sLanguage", "", value, sizeof value), 3u);
    EXPECT_STREQ(value, "DEU");
    // 11 is the length of Deutschland without its quotes, which are stripped.
    EXPECT_EQ(ProfileString("INTL", "scountry", "", value, sizeof value), 11u);
    EXPECT_STREQ(value, "Deutschland");
    EXPECT_EQ(ProfileString("intl", "sDecimal", "dflt", value, sizeof value), 4u);
    EXPECT_STREQ(value, "dflt");
    // A buffer of 3 holds two characters and the terminator, so DEU is cut to DE and 2 is
    // returned.
    EXPECT_EQ(ProfileString("intl", "sLanguage", "", value, 3), 2u);
    EXPECT_STREQ(value, "DE");
}

TEST_F(WindowsDirectoryTest, ProfileWithoutWinIniGivesTheDefault) {
    char value[257];
    EXPECT_EQ(ProfileString("intl", "sLanguage", "", value, sizeof value), 0u);
    EXPECT_STREQ(value, "");
}
#else
TEST(WindowsDirectory, IsTheSystemsWindowsFolder) {
    char directory[MAX_PATH];
    unsigned length = WindowsDirectory(directory, sizeof directory);
    ASSERT_GT(length, 0u);
    // FileAttributesReadable accepts folders, so this confirms that the returned path exists.
    EXPECT_TRUE(FileAttributesReadable(directory));
}

TEST(Profile, ReadsWhatWasWritten) {
    // This writes to the real profile of the user running the test, hence a section name of its
    // own.
    ASSERT_TRUE(WriteProfileStringA("quextest", "sKey", "Value1"));
    char value[257];
    EXPECT_EQ(ProfileString("QUEXTEST", "SKEY", "", value, sizeof value), 6u);
    EXPECT_STREQ(value, "Value1");
    EXPECT_EQ(ProfileString("quextest", "missing", "dflt", value, sizeof value), 4u);
    // A null key removes the whole section. The checks above are EXPECTs, so this cleanup runs
    // even when one of them fails.
    WriteProfileStringA("quextest", nullptr, nullptr);
}
#endif

}  // namespace
}  // namespace quex::platform
