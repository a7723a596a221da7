// library_state.cpp: the one set of process-wide values.
#include "frame/library_state.h"

namespace quex {

LibraryState& Library() {
    // Constant-initialised, so it is valid before any constructor of the library runs.
    static constinit LibraryState state{};
    return state;
}

}  // namespace quex
