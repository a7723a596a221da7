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

}  // namespace quex
