// allocation.h: the allocations of the library's own records, texts and memory blocks.
//
// Every allocation that an entry turns into status 2 goes through these functions, which never
// throw: a refused allocation is a null result. Tests make the n-th allocation from now fail
// (FailAllocation) to walk every status-2 path; in a host nothing is ever refused but by the
// system.
#ifndef QUEX_FRAME_ALLOCATION_H
#define QUEX_FRAME_ALLOCATION_H

#include <cstddef>
#include <new>

#include "platform/platform.h"

namespace quex {

// True when the allocation about to be made is to fail; counts the allocation either way.
bool AllocationRefused();

// A value-initialised T with new, or null.
template <typename T>
T* NewObject() {
    if (AllocationRefused()) return nullptr;
    return new (std::nothrow) T();
}

// count value-initialised (zeroed) elements with new[], or null. Released with delete[].
template <typename T>
T* NewArray(std::size_t count) {
    if (AllocationRefused()) return nullptr;
    return new (std::nothrow) T[count]();
}

// A terminated copy of the first length characters of text (new[]), or null.
char* CopyText(const char* text, std::size_t length);
// A terminated copy of text (new[]), or null.
char* CopyText(const char* text);

// GlobalAlloc, or null.
platform::GlobalHandle AllocateGlobalBlock(unsigned flags, std::size_t bytes);

// ---- Test injection -------------------------------------------------------------------------

// Makes the n-th allocation from now (n from 1) fail, once; 0 turns the injection off.
void FailAllocation(int n);
// The number of allocations asked for since the last FailAllocation call.
int AllocationsAsked();

}  // namespace quex

#endif  // QUEX_FRAME_ALLOCATION_H
