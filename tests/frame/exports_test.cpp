// The shipped DLL as a Windows host sees it: loaded with LoadLibraryA, every entry found by its
// undecorated name through GetProcAddress, and each one popping exactly 4 bytes per argument
// of the entry table when it returns (stdcall).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

struct Entry {
    const char* name;
    int arguments;
    unsigned nullArguments = 0;  // bit i set: argument i is a null pointer
};

// A handle argument given as null, which the entry refuses without touching anything.
constexpr unsigned Null(int argument) { return 1u << argument; }

// The entry table: every exported entry and its number of 32-bit arguments.
constexpr Entry kEntries[] = {
    {"InitQuexLib", 1},
    {"TermQuexLib", 1},
    {"QuexLibVersionNumber", 3},
    {"CanReadDetailAndTotal", 3},
    {"BuildSQLQuery", 4},
    {"FreeSQLQuery", 2},
    {"QueryExecuteSQL", 4},
    {"BuildAndExecuteSQLQuery", 4},
    {"CloseSQLQuery", 2},
    {"ReadNextDynaSetRecord", 4, Null(0) | Null(1)},
    {"CreateSavedData", 4, Null(0)},
    {"OpenSavedData", 3},
    {"CloseSavedData", 3},
    {"HasSavedData", 4},
    {"InvalidSavedData", 3, Null(1)},
    {"RefreshSavedData", 4, Null(0) | Null(2)},
    {"DisconnectDataSource", 2, Null(0)},
    {"ReconnectDataSource", 2, Null(0)},
    {"FetchSavedDataInfo", 4, Null(1)},
    {"FreeSavedDataInfo", 3, Null(0)},
    {"GetNRecordsInSavedData", 4, Null(1)},
    {"ReadSavedData", 7, Null(1)},
    {"FetchSDPersistentMemoField", 4, Null(0)},
    {"FreeSDPersistentMemoField", 3},
};

// Calls function with arguments[0..count) (pushed last to first, as stdcall passes them) and
// returns how far the stack pointer moved across the call: 0 when the callee popped them.
std::intptr_t StackChangeOfCall(void* function, int count, void* const* arguments) {
    std::intptr_t change;
    asm volatile(
        "movl %%esp, %%edi\n\t"
        "1:\n\t"
        "testl %%ecx, %%ecx\n\t"
        "jz 2f\n\t"
        "pushl -4(%%ebx,%%ecx,4)\n\t"
        "decl %%ecx\n\t"
        "jmp 1b\n\t"
        "2:\n\t"
        "call *%%esi\n\t"
        "movl %%esp, %%eax\n\t"
        "subl %%edi, %%eax\n\t"
        "movl %%edi, %%esp\n\t"
        : "=&a"(change), "+c"(count)
        : "S"(function), "b"(arguments)
        : "edx", "edi", "memory", "cc");
    return change;
}

TEST(Exports, EveryEntryByNameWithItsStdcallSize) {
    HMODULE library = LoadLibraryA("quex.dll");
    ASSERT_NE(library, nullptr);
    // Every argument points at zeroed memory of its own, which each entry accepts, or is null
    // where the entry takes one of the library's handles.
    constexpr int kMaxArguments = 8;
    alignas(8) static unsigned char scratch[kMaxArguments][512];
    for (const Entry& entry : kEntries) {
        SCOPED_TRACE(entry.name);
        ASSERT_LE(entry.arguments, kMaxArguments);
        std::memset(scratch, 0, sizeof scratch);
        void* arguments[kMaxArguments];
        for (int i = 0; i < kMaxArguments; ++i) {
            arguments[i] = (entry.nullArguments & Null(i)) != 0 ? nullptr : scratch[i];
        }
        FARPROC function = GetProcAddress(library, entry.name);
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(StackChangeOfCall(reinterpret_cast<void*>(function), entry.arguments, arguments),
                  0);
    }
    FreeLibrary(library);
}

TEST(Exports, NoDecoratedNames) {
    HMODULE library = LoadLibraryA("quex.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(GetProcAddress(library, "InitQuexLib@4"), nullptr);
    EXPECT_EQ(GetProcAddress(library, "_InitQuexLib@4"), nullptr);
    FreeLibrary(library);
}

}  // namespace
