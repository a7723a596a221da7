// The library reaches the very doubles that a test links and controls: its Oracle imports
// resolve to the linked scripted client, and its load of the driver by plain name gives the
// linked scripted driver. Tests built with quex_fake_test rely on both.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "fakes/fake_oci.h"
#include "fakes/fake_xbase.h"
#include "ociw32/oci7.h"
#include "quex/quex.h"
#include "support/windows_settings.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)

std::string FolderOf(HMODULE module) {
    char path[MAX_PATH];
    GetModuleFileNameA(module, path, MAX_PATH);
    return std::filesystem::path(path).parent_path().string();
}

TEST(FakeLoading, LoadingThePlainDriverNameGivesTheLinkedDriver) {
    HMODULE linked = GetModuleHandleA("morvab.dll");
    ASSERT_NE(linked, nullptr) << "the test links the scripted driver";
    HMODULE loaded = LoadLibraryA("morvab.dll");
    EXPECT_EQ(loaded, linked);
    FreeLibrary(loaded);
    EXPECT_EQ(FolderOf(linked), FolderOf(nullptr)) << "the double beside the test";
}

TEST(FakeLoading, TheLibraryImportsEveryOracleOperationFromTheLinkedClient) {
    HMODULE client = GetModuleHandleA("OCIW32.dll");
    HMODULE library = GetModuleHandleA("quex.dll");
    ASSERT_NE(client, nullptr);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(FolderOf(client), FolderOf(nullptr));
    EXPECT_EQ(FolderOf(library), FolderOf(nullptr)) << "the copy beside the test";

    // Walk quex.dll's import table: every entry taken from OCIW32.dll is by ordinal and bound
    // to the scripted client's export of that ordinal.
    auto* base = reinterpret_cast<const BYTE*>(library);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(imports.VirtualAddress, 0u);
    std::set<unsigned> ordinals;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         d->Name != 0; ++d) {
        if (_stricmp(reinterpret_cast<const char*>(base + d->Name), "OCIW32.dll") != 0) continue;
        auto* lookup = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* bound = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; lookup->u1.Ordinal != 0; ++lookup, ++bound) {
            ASSERT_TRUE(IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal)) << "imported by name";
            unsigned ordinal = IMAGE_ORDINAL(lookup->u1.Ordinal);
            ordinals.insert(ordinal);
            EXPECT_EQ(reinterpret_cast<FARPROC>(bound->u1.Function),
                      GetProcAddress(client, MAKEINTRESOURCEA(ordinal)))
                << "ordinal " << ordinal;
        }
    }
    EXPECT_FALSE(ordinals.empty()) << "quex.dll imports from OCIW32.dll";
    for (unsigned ordinal : ordinals)
        EXPECT_TRUE(std::set<unsigned>({10, 11, 13, 16, 18, 20, 28}).count(ordinal)) << ordinal;
}

#else

// The loader's handle of the object that holds address.
void* HandleContaining(const void* address) {
    Dl_info info;
    if (dladdr(address, &info) == 0) return nullptr;
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

TEST(FakeLoading, LoadingThePlainDriverNameGivesTheLinkedDriver) {
    void* linked = HandleContaining(reinterpret_cast<const void*>(&FakeXdbReset));
    ASSERT_NE(linked, nullptr);
    void* loaded = dlopen("morvab.so", RTLD_NOW);
    EXPECT_EQ(loaded, linked) << "matched by SONAME, whatever lies beside the library";
    if (loaded != nullptr) dlclose(loaded);
    dlclose(linked);
}

TEST(FakeLoading, TheLibraryImportsEveryOracleOperationFromTheLinkedClient) {
    void* library = dlopen("libquex.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the test links the library";
    void* client = HandleContaining(reinterpret_cast<const void*>(&FakeOciReset));
    ASSERT_NE(client, nullptr);
    for (const char* name : {"odefin", "odescr", "oerhms", "oexfet", "ofen", "oflng", "oparse"}) {
        // Looked up in the library's own scope: what its references to name bind to.
        void* bound = dlsym(library, name);
        ASSERT_NE(bound, nullptr) << name;
        void* owner = HandleContaining(bound);
        EXPECT_EQ(owner, client) << name;
        if (owner != nullptr) dlclose(owner);
    }
    dlclose(client);
    dlclose(library);
}

#endif

// The library's own start and stop reach the controlled driver: InitQuexLib finds no driver
// in the two folders and takes the plain name, which gives the linked one.
TEST(FakeLoading, TheLibraryStartsAndStopsTheControlledDriver) {
#if !defined(_WIN32)
    // An empty Windows directory of this run's own, so neither tarnvel nor system holds a
    // driver, whatever another run left in a folder of a fixed name.
    quex::test::WindowsSettings settings;
#endif
    FakeXdbReset();
    EXPECT_EQ(InitQuexLib(1234), QUEX_OK);
    EXPECT_STREQ(FakeXdbCall(nullptr, 0), "XDBInitXbase(1234)");
    char message[QUEX_MESSAGE_BUFFER_SIZE] = "";
    EXPECT_EQ(TermQuexLib(message), QUEX_OK);
    EXPECT_STREQ(FakeXdbCall(nullptr, 1), "XDBTermXbase()");
    EXPECT_EQ(FakeXdbCallCount(nullptr), 2);
}

}  // namespace
