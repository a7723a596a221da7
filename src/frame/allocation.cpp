// allocation.cpp: the allocation hook and the text copy.
#include "frame/allocation.h"

#include <cstring>

namespace quex {
namespace {

// Process-wide and unguarded, like every other value of the library: one thread calls.
AllocationHook installedHook = nullptr;

}  // namespace

AllocationHook SetAllocationHook(AllocationHook hook) {
    AllocationHook previous = installedHook;
    installedHook = hook;
    return previous;
}

bool AllocationAllowed(std::size_t bytes) {
    return installedHook == nullptr || installedHook(bytes);
}

char* CopyText(const char* text) {
    std::size_t size = std::strlen(text) + 1;
    char* copy = NewArray<char>(size);
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

char* CopyText(const char* text, std::size_t length) {
    char* copy = NewArray<char>(length + 1);
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

platform::GlobalHandle AllocateGlobalBlock(unsigned flags, std::size_t bytes) {
    if (!AllocationAllowed(bytes)) return nullptr;
    return platform::GlobalBlockAlloc(flags, bytes);
}

}  // namespace quex
