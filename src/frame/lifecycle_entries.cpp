// lifecycle_entries.cpp: the entry points that start and stop the library (lifecycle.h) and
// answer the version queries.
#include "frame/lifecycle.h"
#include "frame/message_paths.h"
#include "quex/quex.h"

extern "C" {

QUEX_API QuexStatus QUEX_CALL InitQuexLib(intptr_t startArgument) {
    return quex::StartLibrary(startArgument);
}

QUEX_API QuexStatus QUEX_CALL TermQuexLib(char* messageBuffer) {
    return quex::StopLibrary(messageBuffer);
}

QUEX_API QuexStatus QUEX_CALL QuexLibVersionNumber(uint16_t* major, uint16_t* minor, void*) {
    if (major == nullptr || minor == nullptr) return quex::NoResultPlace(nullptr);
    *major = 1;
    *minor = 0;
    return QUEX_OK;
}

QUEX_API QuexStatus QUEX_CALL CanReadDetailAndTotal(void*, void*, void*) { return QUEX_OK; }

}  // extern "C"
