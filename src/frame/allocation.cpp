// allocation.cpp: allocation with a failure that tests can place.
#include "frame/allocation.h"

#include <cstring>

namespace quex {
namespace {

// Process-wide and unguarded like every value of the library: one call at a time.
int failAt = 0;
int asked = 0;

}  // namespace

bool AllocationRefused() {
    ++asked;
    if (failAt == 0 || asked != failAt) return false;
    failAt = 0;
    return true;
}

char* CopyText(const char* text, std::size_t length) {
    char* copy = NewArray<char>(length + 1);
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* CopyText(const char* text) { return CopyText(text, std::strlen(text)); }

platform::GlobalHandle AllocateGlobalBlock(unsigned flags, std::size_t bytes) {
    if (AllocationRefused()) return nullptr;
    return platform::GlobalBlockAlloc(flags, bytes);
}

void FailAllocation(int n) {
    failAt = n;
    asked = 0;
}

int AllocationsAsked() { return asked; }

}  // namespace quex
