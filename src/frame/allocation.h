// allocation.h: how the library allocates what it owns.
//
// Every allocation reports failure as a null pointer, never by an exception, so that an entry
// point can turn it into status 2. All of them pass one process-wide hook first: a test
// installs a hook that refuses chosen allocations and so reaches every out-of-memory path
// without exhausting the machine. Without a hook every allocation is attempted.
#ifndef QUEX_FRAME_ALLOCATION_H
#define QUEX_FRAME_ALLOCATION_H

#include <cstddef>
#include <new>
#include <utility>

#include "platform/platform.h"

namespace quex {

// Asked before each allocation with its size in bytes; false makes that allocation fail.
using AllocationHook = bool (*)(std::size_t bytes);

// Installs hook (null: none) and returns the one it replaces.
AllocationHook SetAllocationHook(AllocationHook hook);

// True when the installed hook lets an allocation of bytes go ahead (always without a hook).
bool AllocationAllowed(std::size_t bytes);

// A new T built from args, or null. Release with delete.
template <class T, class... Args>
T* NewObject(Args&&... args) {
    if (!AllocationAllowed(sizeof(T))) return nullptr;
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

// count value-initialised elements (zeroes for plain types), or null. Release with delete[].
template <class T>
T* NewArray(std::size_t count) {
    if (!AllocationAllowed(count * sizeof(T))) return nullptr;
    return new (std::nothrow) T[count]();
}

// A copy of the terminated text, or null. Release with delete[].
char* CopyText(const char* text);
// A terminated copy of the first length characters of text, or null. Release with delete[].
char* CopyText(const char* text, std::size_t length);

// A global memory block (GlobalAlloc), or null.
platform::GlobalHandle AllocateGlobalBlock(unsigned flags, std::size_t bytes);

}  // namespace quex

#endif  // QUEX_FRAME_ALLOCATION_H
