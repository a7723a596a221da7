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
};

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
};

// Calls function with arguments copies of argument and returns how far the stack pointer
// moved across the call: 0 when the callee popped its arguments.
std::intptr_t StackChangeOfCall(void* function, int arguments, void* argument) {
    std::intptr_t change;
    int count = arguments;
    asm volatile(
        "movl %%esp, %%edi\n\t"
        "1:\n\t"
        "testl %%ecx, %%ecx\n\t"
        "jz 2f\n\t"
        "pushl %%ebx\n\t"
        "decl %%ecx\n\t"
        "jmp 1b\n\t"
        "2:\n\t"
        "call *%%esi\n\t"
        "movl %%esp, %%eax\n\t"
        "subl %%edi, %%eax\n\t"
        "movl %%edi, %%esp\n\t"
        : "=&a"(change), "+c"(count)
        : "S"(function), "b"(argument)
        : "edx", "edi", "memory", "cc");
    return change;
}

TEST(Exports, EveryEntryByNameWithItsStdcallSize) {
    HMODULE library = LoadLibraryA("quex.dll");
    ASSERT_NE(library, nullptr);
    // Every argument points at zeroed memory, which each entry accepts.
    alignas(8) static unsigned char scratch[4096];
    for (const Entry& entry : kEntries) {
        SCOPED_TRACE(entry.name);
        std::memset(scratch, 0, sizeof scratch);
        FARPROC function = GetProcAddress(library, entry.name);
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(StackChangeOfCall(reinterpret_cast<void*>(function), entry.arguments, scratch), 0);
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
