// text_memory.h: the one allocator of the statement builder.
//
// Every block the builder makes (the statement text, the date literals stored into the host's
// condition values) comes from AllocateText and goes back through ReleaseText. Allocation never
// throws: a failure is a null block, which the builder turns into status 2. Like every other
// allocation of the library it passes the allocation hook first (frame/allocation.h).
#ifndef QUEX_SQLGEN_TEXT_MEMORY_H
#define QUEX_SQLGEN_TEXT_MEMORY_H

#include <cstddef>

namespace quex::sqlgen {

// A block of bytes characters, or null when it cannot be had.
char* AllocateText(std::size_t bytes) noexcept;

// Releases a block from AllocateText. Does nothing for null.
void ReleaseText(char* block) noexcept;

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_TEXT_MEMORY_H
