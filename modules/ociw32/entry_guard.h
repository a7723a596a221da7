// entry_guard.h: the boundary of every exported function: it is exported (POSIX: default
// visibility; Windows: the .def file) and no exception leaves it.
#ifndef OCIW32_ENTRY_GUARD_H
#define OCIW32_ENTRY_GUARD_H

#include <exception>
#include <new>

#include "oracle_errors.h"

#if defined(_WIN32)
#define OCIW32_EXPORTED
#else
#define OCIW32_EXPORTED __attribute__((visibility("default")))
#endif

namespace ociw32 {

// Runs operation and gives its Oracle code; an allocation that failed deep inside is 1019,
// any other exception 600.
template <typename Operation>
OraCode Guarded(Operation operation) {
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return ora::kNoMemory;
    } catch (const std::exception&) {
        return ora::kInternalError;
    }
}

}  // namespace ociw32

#endif  // OCIW32_ENTRY_GUARD_H
