// text_memory.cpp: the builder's allocator over new (std::nothrow), behind the allocation hook.
#include "sqlgen/text_memory.h"

#include <new>

#include "frame/allocation.h"

namespace quex::sqlgen {

char* AllocateText(std::size_t bytes) noexcept {
    if (!AllocationAllowed(bytes)) return nullptr;
    return new (std::nothrow) char[bytes];
}

void ReleaseText(char* block) noexcept { delete[] block; }

}  // namespace quex::sqlgen
