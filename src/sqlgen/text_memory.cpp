// text_memory.cpp: the builder's allocator over new (std::nothrow), with its test gate.
#include "sqlgen/text_memory.h"

#include <new>

namespace quex::sqlgen {

namespace {
AllocationGate g_gate = nullptr;
}  // namespace

char* AllocateText(std::size_t bytes) noexcept {
    if (g_gate != nullptr && !g_gate(bytes)) return nullptr;
    return new (std::nothrow) char[bytes];
}

void ReleaseText(char* block) noexcept { delete[] block; }

void SetAllocationGate(AllocationGate gate) noexcept { g_gate = gate; }

}  // namespace quex::sqlgen
